#include "core/io/WholeFile.h"

#include "core/base/Errors.h"

#include <cstring>

namespace varnik {

TFileBytes ReadInputFile(const std::string& path) {
    TFileBytes bytes;
    const TFileRead read = ReadRegularFile(path, bytes);
    auto fail = [&path](const char* reason) {
        return FileError("Cannot open file \"" + path + "\". " + reason);
    };
    if (!read.Regular)
        throw fail("Not a regular file");
    if (read.Error != 0)
        throw fail(std::strerror(read.Error));
    return bytes;
}

std::string ReadWholeFile(const std::string& path) {
    const TFileBytes bytes = ReadInputFile(path);
    return std::string(bytes.Data.get(), bytes.Size);
}

} // namespace varnik
