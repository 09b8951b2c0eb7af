/*
 * Turns the status ReadRegularFile returns into a FileError, so a caller gets either the complete
 * contents or an exception.
 */
#include "core/io/WholeFile.h"

#include "core/base/Errors.h"

#include <cstring>

namespace varnik {

namespace {

[[noreturn]] void ThrowUnread(const std::string& path, const TFileRead& read) {
    // Regular is tested first, so a FIFO, a device or a socket gets its fixed reason and its error
    // number is not consulted.
    throw FileError("Cannot open file \"" + path + "\". " +
                    (read.Regular ? std::strerror(read.Error) : "Not a regular file"));
}

} // namespace

TFileBytes ReadInputFile(const std::string& path) {
    TFileBytes bytes;
    if (const TFileRead read = ReadRegularFile(path, bytes); !read.Regular || read.Error != 0)
        ThrowUnread(path, read);
    return bytes;
}

std::string ReadWholeFile(const std::string& path) {
    std::string text;
    if (const TFileRead read = ReadRegularFile(path, text); !read.Regular || read.Error != 0)
        ThrowUnread(path, read);
    return text;
}

} // namespace varnik
