#pragma once
// A folder written whole in one step: its files go into a new temporary folder beside the
// target (.varnik-*.tmp), which then takes the target's place, replacing an older folder
// of that name whole, so the folder never mixes files of two writes.

#include <memory>
#include <string>
#include <string_view>

namespace varnik {

// - An existing target must be a folder of regular files (what an earlier write left); a
//   target that is a file, or a folder holding a FIFO, a device, a socket or a folder, is
//   refused before anything is replaced. Its files are never opened, so a hard link to one
//   keeps the old text.
// - On failure, destruction without Commit, or SIGINT and SIGTERM meanwhile (in whichever
//   thread), the temporary folder and its files are removed and the target stays as it was.
// Failures throw FileError with the text Cannot create file "<path>". <the reason> (or
// Cannot create folder ...).
class TAtomicFolder {
public:
    // Makes the temporary folder beside path; path's parent must exist.
    explicit TAtomicFolder(const std::string& path);
    ~TAtomicFolder();
    TAtomicFolder(const TAtomicFolder&) = delete;
    TAtomicFolder& operator=(const TAtomicFolder&) = delete;

    // Writes the file name (a plain file name) in the folder, forced to the disk.
    void WriteFile(const std::string& name, std::string_view content);
    // Puts the folder in place.
    void Commit();

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

} // namespace varnik
