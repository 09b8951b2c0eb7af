#pragma once
// The Notes file: the Notes lines as a Rich Text Format document, and the one-step write
// that never leaves a half-written file behind.

#include <string>
#include <vector>

namespace varnik {

// A complete RTF document of the lines (UTF-8): a font table with a fixed-pitch font, the
// text at 10 points, every line one paragraph. Tabs become \tab; "\", "{" and "}" are
// escaped; every character beyond ASCII becomes \uN? (N the signed 16-bit UTF-16 unit,
// two escapes for a character beyond the BMP). A byte that is not part of a valid UTF-8
// sequence is kept as the character with that byte's value, so nothing is lost.
// Example: {"a\tb", "é"} gives the paragraphs "a\tab b\par" and "\u233?\par".
std::string NotesToRtf(const std::vector<std::string>& lines);

// Writes content to a temporary file beside path and renames it over path, so that a
// reader sees the old file or the whole new one. On failure the temporary file is removed,
// an existing file at path is left as it was, and FileError is thrown with the text
// Cannot create file "<path>". <the system's reason>
void WriteFileAtomically(const std::string& path, const std::string& content);

} // namespace varnik
