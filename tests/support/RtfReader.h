#pragma once
// Reads a Rich Text Format file back into lines with a real RTF reader, Debian's unrtf, so
// that the Notes file is checked the way a word processor would read it.
//
// unrtf is driven by an output description of our own that marks every paragraph, every
// tab and every \uN character, and the marks are turned back into text here. What unrtf
// cannot give back: it folds every run of spaces into one space while it parses, in all
// its output forms, so the lines returned have single spaces (compare them with
// FoldSpaces of what was written).

#include <string>
#include <vector>

namespace varnik::test {

// The lines of the RTF file at path as unrtf reads them, UTF-8. Fails the current test
// (and returns nothing) when unrtf is missing or fails.
std::vector<std::string> ReadRtfLines(const std::string& path);

// text with every run of spaces replaced by one space.
std::string FoldSpaces(const std::string& text);

} // namespace varnik::test
