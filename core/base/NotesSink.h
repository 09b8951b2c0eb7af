#pragma once
// Where the analysis writes its Notes: whole lines appended at the end. The desktop
// program, varnik-cli and the tests each provide one.

#include <string>
#include <string_view>
#include <vector>

namespace varnik {

class TNotesSink {
public:
    virtual ~TNotesSink() = default;
    // Appends one line; an empty string appends an empty line.
    virtual void AppendLine(std::string_view line) = 0;
    // Marks the Notes as changed (a matrix or an alignment display was written).
    virtual void MarkNotesChanged() = 0;
};

// Notes kept in memory: for tests, benchmarks and batch use.
class TNotesLines : public TNotesSink {
public:
    void AppendLine(std::string_view line) override { Lines.emplace_back(line); }
    void MarkNotesChanged() override { NotesChanged = true; }

    std::vector<std::string> Lines;
    bool NotesChanged = false;
};

// Counts lines without keeping them: for measuring the analysis alone.
class TNotesCounter : public TNotesSink {
public:
    void AppendLine(std::string_view line) override {
        ++LineCount;
        ByteCount += line.size();
    }
    void MarkNotesChanged() override { NotesChanged = true; }

    std::size_t LineCount = 0;
    std::size_t ByteCount = 0;
    bool NotesChanged = false;
};

} // namespace varnik
