#pragma once
// A file written whole in one step: the text goes to a temporary file beside the target,
// which is forced to the disk and then renamed over the target, so a reader sees the old
// file or the whole new one. Every file the program writes goes this way.

#include <memory>
#include <string>
#include <string_view>

namespace varnik {

// A file written through a temporary beside the target (named .varnik-*.tmp).
// - A symbolic link is followed: its final target is replaced and the link stays.
// - A target that is a folder, a FIFO, a device or a socket, or a file we may not write, is
//   refused before anything is written.
// - On failure, destruction without Commit, or SIGINT and SIGTERM meanwhile (in whichever
//   thread), the temporary file is removed and an existing target is left as it was.
// Failures throw FileError with the text Cannot create file "<path>". <the reason>
class TAtomicFile {
public:
    explicit TAtomicFile(const std::string& path);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Appends text; a write error is kept and thrown by Commit.
    void Write(std::string_view text);
    // Puts the file in place.
    void Commit();

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// Writes content to path through TAtomicFile.
void WriteFileAtomically(const std::string& path, const std::string& content);

// Throws what TAtomicFile would throw for path before writing anything: lets a command
// refuse a target before its work begins rather than after.
void CheckFileReplaceable(const std::string& path);

// A new name for a temporary beside target, in target's folder: ".varnik-" and 12 random
// hexadecimal digits and ".tmp" (short, so a target name near the length limit still leaves
// room, and recognisably the program's, should a killed program leave it behind).
std::string TemporaryPathBeside(const std::string& target);

} // namespace varnik
