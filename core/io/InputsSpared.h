#pragma once
// An output never replaces a file the program reads: the one check every command that writes
// (import, timed, batch, a pair's report, the window's report) makes before it writes.

#include <filesystem>
#include <string>
#include <vector>

namespace varnik {

// Whether a and b name one existing file, through links or other paths.
bool SameFile(const std::string& a, const std::string& b);

// The name, in folder (a canonical path), of the entry path lies in or is ("" when outside it).
std::string EntryInFolder(const std::filesystem::path& folder, const std::string& path);

// The first of inputs that writing output would replace: the file output names (a link
// followed), or a file in the folder output when the folder is replaced whole. "" when none.
std::string InputReplacedBy(const std::string& output, const std::vector<std::string>& inputs);

// Throws FileError (Cannot create file "<folder>/<name>". It is <what>.) when writing the
// files names into folder would replace one of inputs.
void CheckFilesSpareInputs(const std::string& folder, const std::vector<std::string>& names,
                           const std::vector<std::string>& inputs, const std::string& what);

} // namespace varnik
