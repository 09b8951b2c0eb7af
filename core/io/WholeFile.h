#pragma once
// A file read whole, for everything the program reads: the event files, the tables a study or
// an import reads (a manifest, a source). Only a regular file is read, so a FIFO is refused
// rather than waited on and a device rather than read for ever.

#include "core/io/SystemFiles.h"

#include <string>

namespace varnik {

// The regular file's bytes as they are. Throws FileError ("Cannot open file "PATH". reason")
// naming the file and the system's reason when it cannot be opened or read, with the reason
// "Not a regular file" for a FIFO, a device or a socket and "Is a directory" for a folder.
TFileBytes ReadInputFile(const std::string& path);

// The same as text.
std::string ReadWholeFile(const std::string& path);

} // namespace varnik
