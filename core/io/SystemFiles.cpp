#include "core/io/SystemFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace varnik {
namespace {

constexpr std::size_t ChunkSize = 1 << 16;

// Makes room for count more bytes after bytes.Size in a buffer of capacity bytes: it grows
// (doubling at least) only when a file turns out longer than it was said to be.
void MakeRoom(TFileBytes& bytes, std::size_t& capacity, std::size_t count) {
    if (capacity - bytes.Size >= count)
        return;
    const std::size_t grown = std::max(2 * capacity, bytes.Size + count);
    std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(grown);
    if (bytes.Size > 0)
        std::memcpy(data.get(), bytes.Data.get(), bytes.Size);
    bytes.Data = std::move(data);
    capacity = grown;
}

#ifndef _WIN32

class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads up to size bytes into data; the count read, or -1 with errno set.
long long ReadFully(int fd, char* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

// The signal handler's state: plain data, set before the handler is installed.
constexpr std::size_t PathCapacity = 4096;
char interruptedPath[PathCapacity];
volatile std::sig_atomic_t removeArmed = 0;
bool handlersInstalled = false;
constexpr int WatchedSignals[] = {SIGINT, SIGTERM};
struct sigaction previousActions[2];
bool replaced[2] = {false, false};

extern "C" void RemoveThenResignal(int signal) {
    if (removeArmed)
        ::unlink(interruptedPath);
    // The handler replaced only the default action; the default now ends the program.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

#endif

} // namespace

#ifndef _WIN32

TFileRead ReadRegularFile(const std::string& path, TFileBytes& bytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const TDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        // A socket cannot be opened at all; it is refused as what it is.
        const int error = errno;
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
            !S_ISDIR(status.st_mode))
            return {false, 0};
        return {true, error};
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return {true, errno};
    if (S_ISDIR(status.st_mode))
        return {true, EISDIR};
    if (!S_ISREG(status.st_mode))
        return {false, 0};
    // The size said, and a chunk more to see the end (or growth) in the same buffer.
    std::size_t capacity = static_cast<std::size_t>(status.st_size) + ChunkSize;
    bytes.Data = std::make_unique_for_overwrite<char[]>(capacity);
    bytes.Size = 0;
    // A file that grew while it was read, or one that reports no size (such as /proc's), is
    // read on chunk by chunk.
    while (true) {
        MakeRoom(bytes, capacity, ChunkSize);
        const std::size_t room = capacity - bytes.Size;
        const long long got = ReadFully(file.Get(), bytes.Data.get() + bytes.Size, room);
        if (got < 0)
            return {true, errno};
        bytes.Size += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < room)
            break;
    }
    return {};
}

int SyncFile(std::FILE* file) {
    if (std::fflush(file) != 0)
        return errno;
    return ::fsync(::fileno(file)) == 0 ? 0 : errno;
}

int SyncFolder(const std::string& folder) {
    const TDescriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() < 0)
        return errno;
    return ::fsync(directory.Get()) == 0 ? 0 : errno;
}

TRemoveOnInterrupt::TRemoveOnInterrupt(const std::string& path) {
    if (path.size() >= PathCapacity || handlersInstalled)
        return;
    std::memcpy(interruptedPath, path.c_str(), path.size() + 1);
    removeArmed = 1;
    installed_ = true;
    for (std::size_t i = 0; i < 2; ++i) {
        struct sigaction current {};
        replaced[i] = false;
        if (::sigaction(WatchedSignals[i], nullptr, &current) != 0 ||
            current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveThenResignal;
        sigemptyset(&action.sa_mask);
        for (const int other : WatchedSignals)
            sigaddset(&action.sa_mask, other);
        replaced[i] = ::sigaction(WatchedSignals[i], &action, &previousActions[i]) == 0;
    }
    handlersInstalled = true;
}

TRemoveOnInterrupt::~TRemoveOnInterrupt() {
    if (!installed_)
        return;
    for (std::size_t i = 0; i < 2; ++i) {
        if (replaced[i])
            ::sigaction(WatchedSignals[i], &previousActions[i], nullptr);
        replaced[i] = false;
    }
    removeArmed = 0;
    handlersInstalled = false;
}

void TRemoveOnInterrupt::Release() {
    if (installed_)
        removeArmed = 0;
}

#else

TFileRead ReadRegularFile(const std::string& path, TFileBytes& bytes) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status))
        return {true, EISDIR};
    if (!error && !fs::is_regular_file(status))
        return {false, 0};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {true, errno};
    std::size_t capacity = 0;
    bytes.Data.reset();
    bytes.Size = 0;
    std::size_t got = 0;
    do {
        MakeRoom(bytes, capacity, ChunkSize);
        got = std::fread(bytes.Data.get() + bytes.Size, 1, ChunkSize, file);
        bytes.Size += got;
    } while (got == ChunkSize);
    const int readError = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    return {true, readError};
}

int SyncFile(std::FILE* file) {
    return std::fflush(file) == 0 ? 0 : errno;
}

int SyncFolder(const std::string&) {
    return 0;
}

TRemoveOnInterrupt::TRemoveOnInterrupt(const std::string&) {}
TRemoveOnInterrupt::~TRemoveOnInterrupt() = default;
void TRemoveOnInterrupt::Release() {}

#endif

} // namespace varnik
