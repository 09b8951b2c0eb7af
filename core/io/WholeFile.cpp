#include "core/io/WholeFile.h"

#include "core/base/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace varnik {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string ReadWholeFile(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    auto fail = [&path](int error) {
        return FileError("Cannot open file \"" + path + "\". " + std::strerror(error));
    };
    if (!file)
        throw fail(errno);
    std::string text;
    // One allocation of the file's size where the size is known, so a large file costs
    // its own size and no more while it is read.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size > 0)
            text.reserve(static_cast<std::size_t>(size));
        std::rewind(file.get());
    }
    char buffer[1 << 16];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, got);
        if (got < sizeof buffer) {
            if (std::ferror(file.get()))
                throw fail(errno ? errno : EIO);
            return text;
        }
    }
}

} // namespace varnik
