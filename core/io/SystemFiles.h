#pragma once
// The few file operations the standard library does not offer: reading a file only when it
// is a regular file (a FIFO or a device would block or never end), forcing written data to
// the disk, and removing a half-written file when the user interrupts the program.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace varnik {

struct TFileRead {
    bool Regular = true; // false: the path names a FIFO, a device or a socket
    int Error = 0;       // the system's error number; 0 when the file was read
};

// The bytes of a file, in a buffer that was never zero-filled: the read writes every byte.
struct TFileBytes {
    std::unique_ptr<char[]> Data;
    std::size_t Size = 0;
};

// Reads the regular file at path whole into bytes: one read of the size the file has when
// opened (and whatever it has grown by since) straight into a buffer of that size. Opening
// never waits for a writer. A folder gives the error EISDIR.
TFileRead ReadRegularFile(const std::string& path, TFileBytes& bytes);
// The same into text, for a table that is parsed as a string.
TFileRead ReadRegularFile(const std::string& path, std::string& text);

// Forces file's written data to the disk; 0 or the system's error number.
int SyncFile(std::FILE* file);

// Forces the folder's entries (a rename into it) to the disk; 0 or the system's error number.
// Where folders cannot be synchronised this does nothing.
int SyncFolder(const std::string& folder);

// While it lives, SIGINT and SIGTERM first remove the file or the empty folder at path, then
// end the program as they would have (a signal the program ignores stays ignored). Any
// number of them may live at once, in any threads. The signal's handler only records it; a
// thread of the removal's own then stops every TInterruptStep (it waits for those under way,
// and no later one begins), removes every file, then every folder, so a folder emptied by
// the first pass goes too, and ends the program. Throws FileError (Too many open files) when
// every one of the fixed number of entries is taken.
class TRemoveOnInterrupt {
public:
    enum class TKind { File, Folder };
    TRemoveOnInterrupt(const std::string& path, TKind kind = TKind::File);
    ~TRemoveOnInterrupt() { Release(); }
    TRemoveOnInterrupt(const TRemoveOnInterrupt&) = delete;
    TRemoveOnInterrupt& operator=(const TRemoveOnInterrupt&) = delete;

    // The path is in place or gone: an interruption no longer removes it.
    void Release();

private:
    int slot_ = -1;
};

// While it lives, the thread is in a step that puts paths under TRemoveOnInterrupt's care and
// makes them, or moves what is in its care: an interruption removes nothing until the step
// has ended, so it never meets a path armed but not yet made, nor a folder half swapped.
// After a signal, a step does not begin: the thread waits for the program's end. Steps may
// nest; keep them short (no long work inside).
class TInterruptStep {
public:
    TInterruptStep();
    ~TInterruptStep();
    TInterruptStep(const TInterruptStep&) = delete;
    TInterruptStep& operator=(const TInterruptStep&) = delete;
};

// Called, when set, each time a path has been put under TRemoveOnInterrupt's care (after the
// step that did it has ended), outside any lock; lets a test interrupt the program exactly
// while temporaries exist.
void SetRemoveOnInterruptWatch(void (*watch)());

// Swaps two folders' names in one step, where the system can (0); else the system's
// error number (EINVAL or ENOSYS where it cannot).
int ExchangeFolders(const std::string& from, const std::string& to);

// An exclusive lock on a folder, held while it lives, through a file .varnik.lock in it;
// the system drops it when the program ends, also when it is killed.
class TFolderLock {
public:
    // Locked() is false when another program holds the lock; Error() tells a lock file that
    // could not be made (0 when it could).
    explicit TFolderLock(const std::string& folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    bool Locked() const { return locked_; }
    int Error() const { return error_; }

private:
    int fd_ = -1;
    bool locked_ = false;
    int error_ = 0;
};

// Whether the standard error stream is a terminal, and whether standard output is that same
// terminal (their lines would then run together).
struct TTerminals {
    bool ErrIsTerminal = false;
    bool OutIsSameTerminal = false;
};
TTerminals StandardTerminals();

} // namespace varnik
