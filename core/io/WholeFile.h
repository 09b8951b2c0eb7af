#pragma once
// A text file read whole, for the tables a study or an import reads (a manifest, a source).

#include <string>

namespace varnik {

// The file's bytes as they are. Throws FileError ("Cannot open file "PATH". reason") naming the
// file and the system's reason when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

} // namespace varnik
