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

// Forces file's written data to the disk; 0 or the system's error number.
int SyncFile(std::FILE* file);

// Forces the folder's entries (a rename into it) to the disk; 0 or the system's error number.
// Where folders cannot be synchronised this does nothing.
int SyncFolder(const std::string& folder);

// While it lives, SIGINT and SIGTERM first remove the file at path, then end the program as
// they would have (a signal the program ignores stays ignored). One at a time.
class TRemoveOnInterrupt {
public:
    explicit TRemoveOnInterrupt(const std::string& path);
    ~TRemoveOnInterrupt();
    TRemoveOnInterrupt(const TRemoveOnInterrupt&) = delete;
    TRemoveOnInterrupt& operator=(const TRemoveOnInterrupt&) = delete;

    // The file is in place: an interruption no longer removes it.
    void Release();

private:
    bool installed_ = false;
};

} // namespace varnik
