#pragma once
// The Notes file: the Notes lines as a Rich Text Format document, written in one step
// (AtomicFile.h) so it never is half-written.

#include "core/io/AtomicFile.h"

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
