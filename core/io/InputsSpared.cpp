/*
 * Finds out whether writing an output would replace an input, comparing the files that paths lead
 * to rather than their text. CheckFilesSpareInputs asks InputReplacedBy about each planned file
 * and throws at the first clash.
 */
#include "core/io/InputsSpared.h"

#include "core/base/Errors.h"

#include <system_error>

namespace varnik {

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Paths that cannot be compared, such as two missing files, count as different.
    return !a.empty() && !b.empty() && fs::equivalent(a, b, error) && !error;
}

std::string EntryInFolder(const fs::path& folder, const std::string& path) {
    if (path.empty())
        return {};
    std::error_code error;
    const fs::path full = fs::weakly_canonical(path, error);
    if (error)
        return {};
    const fs::path relative = full.lexically_relative(folder);
    // With folder /out, /out/a/b.csv is relative a/b.csv and gives "a", while /x is ../x and gives
    // "".
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return {};
    return relative.begin()->string();
}

std::string InputReplacedBy(const std::string& output, const std::vector<std::string>& inputs) {
    std::error_code error;
    // This fails for an output that does not exist yet, which is then not treated as a folder.
    const fs::path folder = fs::canonical(output, error);
    const bool isFolder = !error && fs::is_directory(folder, error);
    for (const std::string& input : inputs) {
        if (SameFile(output, input) || (isFolder && !EntryInFolder(folder, input).empty()))
            return input;
    }
    return {};
}

void CheckFilesSpareInputs(const std::string& folder, const std::vector<std::string>& names,
                           const std::vector<std::string>& inputs, const std::string& what) {
    for (const std::string& name : names) {
        const std::string output = (fs::path(folder) / name).string();
        if (!InputReplacedBy(output, inputs).empty())
            throw FileError("Cannot create file \"" + output + "\". It is " + what + ".");
    }
}

} // namespace varnik
