#include "core/io/SystemFiles.h"

#include "core/base/Errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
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
    std::unique_ptr<char[]> data = std::unique_ptr<char[]>(new char[grown]);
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

// Asks for the buffer of a large file to be backed by large pages where the system offers
// them: one fault then maps 2 MiB instead of 4 KiB, which otherwise costs a fault for every
// page the read writes. Only the whole 2 MiB stretches inside the buffer are asked for; a
// refusal changes nothing.
void AskForLargePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Large - 1) & ~(Large - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(Large - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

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

// The paths SIGINT and SIGTERM remove. An entry goes Free -> Filling (its owner writes
// Path and Kind) -> Armed (published with release) -> Free again when its owner releases it,
// or -> Removing when the removal claims it first; an entry the removal claimed is never
// reused, so no thread writes what the removal reads.
enum TEntryState : int { EntryFree, EntryFilling, EntryArmed, EntryRemoving };
struct TRemovalEntry {
    std::atomic<int> State{EntryFree};
    const char* Path = nullptr;
    bool Folder = false;
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr std::size_t EntryCount = 8192;
TRemovalEntry removalEntries[EntryCount];
std::atomic<std::size_t> nextEntry{0};
std::atomic<void (*)()> removalWatch{nullptr};
constexpr int WatchedSignals[] = {SIGINT, SIGTERM};

// The handler only records the signal and wakes the removal thread: what it would remove,
// other threads might still be making. The removal first stops every step (TInterruptStep):
// it waits for the steps under way and later ones never begin; only then does it remove.
std::atomic<int> caughtSignal{0};
int signalPipe[2] = {-1, -1};
std::shared_mutex stepMutex; // shared: a step under way; exclusive: the removal
thread_local int stepDepth = 0;
thread_local bool armedInStep = false;

extern "C" void RecordSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    if (caughtSignal.compare_exchange_strong(none, signal)) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    }
    errno = savedErrno;
}

void RemoveArmedEntries() {
    // Files first, so that the second pass finds the temporary folders empty.
    for (TRemovalEntry& entry : removalEntries) {
        int armed = EntryArmed;
        if (entry.State.compare_exchange_strong(armed, EntryRemoving, std::memory_order_acquire) &&
            !entry.Folder)
            ::unlink(entry.Path);
    }
    for (TRemovalEntry& entry : removalEntries) {
        if (entry.State.load(std::memory_order_acquire) == EntryRemoving && entry.Folder)
            ::rmdir(entry.Path);
    }
}

void RemoveAfterSignal(int readEnd) {
    char byte = 0;
    while (caughtSignal.load() == 0) {
        const ssize_t got = ::read(readEnd, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            return; // the pipe is gone: no signal can come this way any more
    }
    const std::unique_lock<std::shared_mutex> stopped(stepMutex);
    RemoveArmedEntries();
    // The handler replaced only the default action; the default now ends the program.
    const int signal = caughtSignal.load();
    std::signal(signal, SIG_DFL);
    ::kill(::getpid(), signal);
    while (true)
        ::pause();
}

// A program that reaches its end after a signal came still ends by the signal, once its
// removal has run.
void AwaitRemovalAtExit() {
    while (caughtSignal.load() != 0)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

// A child made by fork inherits the handler, the pipe and the entries of its parent: a
// signal to the child would wake the parent's removal and remove the parent's temporaries.
// The child forgets them and installs its own at its first armed path.
void ForgetRemovalInChild() {
    for (const int watched : WatchedSignals) {
        struct sigaction current {};
        if (::sigaction(watched, nullptr, &current) == 0 && current.sa_handler == RecordSignal)
            std::signal(watched, SIG_DFL);
    }
    for (int& end : signalPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
    for (TRemovalEntry& entry : removalEntries)
        entry.State.store(EntryFree);
    caughtSignal.store(0);
}

// Once in each process, before the first path is armed: the handler then stays for the
// program's life, and its removal thread waits beside the others. A child made by fork has
// no thread of its parent's, so it starts one of its own.
void InstallRemovalHandler() {
#ifdef __EMSCRIPTEN__
    // The browser's build has neither signals nor threads: nothing can interrupt a write.
    return;
#endif
    static std::mutex installing;
    static pid_t installedIn = 0;
    const std::lock_guard<std::mutex> lock(installing);
    if (installedIn == ::getpid())
        return;
    if (installedIn == 0) {
        ::pthread_atfork(nullptr, nullptr, ForgetRemovalInChild);
        std::atexit(AwaitRemovalAtExit);
    }
    installedIn = ::getpid();
    if (signalPipe[0] >= 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
    }
    if (::pipe2(signalPipe, O_CLOEXEC) != 0)
        return;
    std::thread(RemoveAfterSignal, signalPipe[0]).detach();
    for (const int watched : WatchedSignals) {
        struct sigaction current {};
        if (::sigaction(watched, nullptr, &current) != 0 ||
            (current.sa_handler != SIG_DFL && current.sa_handler != RecordSignal) ||
            (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction action {};
        action.sa_handler = RecordSignal;
        sigemptyset(&action.sa_mask);
        for (const int other : WatchedSignals)
            sigaddset(&action.sa_mask, other);
        ::sigaction(watched, &action, nullptr);
    }
}

#endif

} // namespace

#ifndef _WIN32

namespace {

// Where a regular file's bytes go: a buffer never zero-filled (the event files), or a string
// (the tables), both grown only when the file turns out longer than it was said to be.
class TBytesTarget {
public:
    explicit TBytesTarget(TFileBytes& bytes) : bytes_(bytes) {}
    void Start(std::size_t capacity) {
        bytes_.Data = std::unique_ptr<char[]>(new char[capacity]);
        bytes_.Size = 0;
        capacity_ = capacity;
        AskForLargePages(bytes_.Data.get(), capacity);
    }
    std::size_t Room() {
        MakeRoom(bytes_, capacity_, ChunkSize);
        return capacity_ - bytes_.Size;
    }
    char* End() { return bytes_.Data.get() + bytes_.Size; }
    void Add(std::size_t count) { bytes_.Size += count; }
    void Finish() {}

private:
    TFileBytes& bytes_;
    std::size_t capacity_ = 0;
};

class TTextTarget {
public:
    explicit TTextTarget(std::string& text) : text_(text) {}
    void Start(std::size_t capacity) { text_.resize(capacity); }
    std::size_t Room() {
        if (text_.size() - size_ < ChunkSize)
            text_.resize(std::max(2 * text_.size(), size_ + ChunkSize));
        return text_.size() - size_;
    }
    char* End() { return text_.data() + size_; }
    void Add(std::size_t count) { size_ += count; }
    void Finish() { text_.resize(size_); }

private:
    std::string& text_;
    std::size_t size_ = 0;
};

template <class TTarget> TFileRead ReadRegularInto(const std::string& path, TTarget target) {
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
    target.Start(static_cast<std::size_t>(status.st_size) + ChunkSize);
    // A file that grew while it was read, or one that reports no size (such as /proc's), is
    // read on chunk by chunk.
    while (true) {
        const std::size_t room = target.Room();
        const long long got = ReadFully(file.Get(), target.End(), room);
        if (got < 0)
            return {true, errno};
        target.Add(static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < room)
            break;
    }
    target.Finish();
    return {};
}

} // namespace

TFileRead ReadRegularFile(const std::string& path, TFileBytes& bytes) {
    return ReadRegularInto(path, TBytesTarget(bytes));
}

TFileRead ReadRegularFile(const std::string& path, std::string& text) {
    return ReadRegularInto(path, TTextTarget(text));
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

TRemoveOnInterrupt::TRemoveOnInterrupt(const std::string& path, TKind kind) {
    InstallRemovalHandler();
    const std::size_t start = nextEntry.fetch_add(1, std::memory_order_relaxed);
    for (std::size_t i = 0; i < EntryCount && slot_ < 0; ++i) {
        const std::size_t index = (start + i) % EntryCount;
        int free = EntryFree;
        if (removalEntries[index].State.compare_exchange_strong(free, EntryFilling,
                                                                std::memory_order_acquire))
            slot_ = static_cast<int>(index);
    }
    if (slot_ < 0)
        throw FileError("Cannot create file \"" + path + "\". " + std::strerror(EMFILE));
    TRemovalEntry& entry = removalEntries[slot_];
    char* copy = new char[path.size() + 1];
    std::memcpy(copy, path.c_str(), path.size() + 1);
    entry.Path = copy;
    entry.Folder = kind == TKind::Folder;
    entry.State.store(EntryArmed, std::memory_order_release);
    if (stepDepth > 0)
        armedInStep = true;
    else if (void (*watch)() = removalWatch.load(std::memory_order_acquire))
        watch();
}

TInterruptStep::TInterruptStep() {
    if (stepDepth++ > 0)
        return;
    stepMutex.lock_shared();
    if (caughtSignal.load() == 0)
        return;
    // The program is ending: the removal runs or has run, and no step begins after it.
    stepMutex.unlock_shared();
    while (true)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

TInterruptStep::~TInterruptStep() {
    if (--stepDepth > 0)
        return;
    stepMutex.unlock_shared();
    if (std::exchange(armedInStep, false)) {
        if (void (*watch)() = removalWatch.load(std::memory_order_acquire))
            watch();
    }
}

void TRemoveOnInterrupt::Release() {
    if (slot_ < 0)
        return;
    TRemovalEntry& entry = removalEntries[slot_];
    slot_ = -1;
    const char* path = entry.Path;
    int armed = EntryArmed;
    // A handler that claimed the entry keeps it (and its path) to the end.
    if (entry.State.compare_exchange_strong(armed, EntryFilling, std::memory_order_acq_rel)) {
        entry.Path = nullptr;
        delete[] path;
        entry.State.store(EntryFree, std::memory_order_release);
    }
}

void SetRemoveOnInterruptWatch(void (*watch)()) {
    removalWatch.store(watch, std::memory_order_release);
}

int ExchangeFolders(const std::string& from, const std::string& to) {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0 ? 0
                                                                                           : errno;
#else
    (void)from;
    (void)to;
    return ENOSYS;
#endif
}

TFolderLock::TFolderLock(const std::string& folder) {
    const std::string path = (std::filesystem::path(folder) / ".varnik.lock").string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    while (true) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return;
        }
        if (errno != EINTR)
            break;
    }
    if (errno != EWOULDBLOCK)
        error_ = errno;
}

TFolderLock::~TFolderLock() {
    if (fd_ >= 0)
        ::close(fd_); // drops the lock
}

TTerminals StandardTerminals() {
    TTerminals terminals;
    terminals.ErrIsTerminal = ::isatty(STDERR_FILENO) == 1;
    if (!terminals.ErrIsTerminal || ::isatty(STDOUT_FILENO) != 1)
        return terminals;
    struct stat out {
    }, err{};
    terminals.OutIsSameTerminal = ::fstat(STDOUT_FILENO, &out) == 0 &&
                                  ::fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
                                  out.st_ino == err.st_ino;
    return terminals;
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

TFileRead ReadRegularFile(const std::string& path, std::string& text) {
    TFileBytes bytes;
    const TFileRead read = ReadRegularFile(path, bytes);
    text.assign(bytes.Data.get(), bytes.Size);
    return read;
}

int SyncFile(std::FILE* file) {
    return std::fflush(file) == 0 ? 0 : errno;
}

int SyncFolder(const std::string&) {
    return 0;
}

TRemoveOnInterrupt::TRemoveOnInterrupt(const std::string&, TKind) {}
TInterruptStep::TInterruptStep() = default;
TInterruptStep::~TInterruptStep() = default;
void TRemoveOnInterrupt::Release() {}
void SetRemoveOnInterruptWatch(void (*)()) {}

int ExchangeFolders(const std::string&, const std::string&) {
    return ENOSYS;
}

TFolderLock::TFolderLock(const std::string&) : locked_(true) {}
TFolderLock::~TFolderLock() = default;

TTerminals StandardTerminals() {
    return {};
}

#endif

} // namespace varnik
