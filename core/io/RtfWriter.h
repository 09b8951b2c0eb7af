#pragma once
// The Notes file: the Notes lines as a Rich Text Format document, and the one-step write
// that never leaves a half-written file behind.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnik {

// A complete RTF document of the lines (UTF-8): a font table with a fixed-pitch font, the
// text at 10 points, every line one paragraph. Tabs become \tab; "\", "{" and "}" are
// escaped; every character beyond ASCII becomes \uN? (N the signed 16-bit UTF-16 unit,
// two escapes for a character beyond the BMP). A byte that is not part of a valid UTF-8
// sequence is kept as the character with that byte's value, so nothing is lost.
// Example: {"a\tb", "é"} gives the paragraphs "a\tab b\par" and "\u233?\par".
std::string NotesToRtf(const std::vector<std::string>& lines);

// A file written whole in one step: the text goes to a temporary file beside the target
// (named .varnik-notes-*.tmp), which is forced to the disk and then renamed over the target,
// so a reader sees the old file or the whole new one.
// - A symbolic link is followed: its final target is replaced and the link stays.
// - A target that is a folder, a FIFO, a device or a socket, or a file we may not write, is
//   refused before anything is written.
// - On failure, destruction without Commit, or SIGINT and SIGTERM meanwhile, the temporary
//   file is removed and an existing target is left as it was.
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

// The Notes file written line by line as the Notes are written, so neither the lines nor
// the document are ever held in memory whole; the same document as NotesToRtf.
class TRtfNotesFile {
public:
    explicit TRtfNotesFile(const std::string& path);
    void AppendLine(std::string_view line);
    // Ends the document and puts the file in place.
    void Commit();

private:
    TAtomicFile file_;
    std::string paragraph_;
};

} // namespace varnik
