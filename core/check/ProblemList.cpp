/*
 * Turns problems found while reading into a report: each is counted by kind, the first few of a
 * kind are kept, and byte places become 1-based lines and columns. A caller registers its files,
 * asks Wants once per problem, and calls Add only on a yes. Add, PlaceText and LineText share a
 * per-file cache of line texts and column marks, so repeated lookups in one line stay cheap.
 * Finish moves the report out and so comes last.
 */
#include "core/check/ProblemList.h"

#include "core/base/Utf8.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace varnik {

namespace {

// Counting a long stretch leaves a mark this often, so that a place before the furthest one
// counted is reached from a mark close to it.
constexpr std::size_t MarkSpacing = std::size_t{1} << 16;

// The 0-based column of the character at offset; offset follows an ASCII byte or starts the
// line, as every word does.
std::size_t ColumnAt(std::vector<std::pair<std::size_t, std::size_t>>& known, std::string_view text,
                     std::size_t offset) {
    // The first mark strictly past offset. Known starts with {0, 0}, so a mark at or before offset
    // exists and std::prev is valid.
    const auto after =
        std::upper_bound(known.begin(), known.end(), offset,
                         [](std::size_t at, const auto& mark) { return at < mark.first; });
    std::size_t at = std::prev(after)->first;
    std::size_t column = std::prev(after)->second;
    if (at == offset)
        return column;
    // Gathered apart from known, because inserting there inside the loop would invalidate after.
    std::vector<std::pair<std::size_t, std::size_t>> marks;
    while (at < offset) {
        // With only {0, 0} known, offset 70000 in ASCII text leaves marks at 65536 and 70000;
        // asking for 70000 again then returns at once.
        std::size_t stop = std::min(offset, at + MarkSpacing);
        // A mark stands only where no character runs across it.
        while (stop < offset && static_cast<unsigned char>(text[stop - 1]) >= 0x80)
            ++stop;
        column += CharacterCount(text.substr(at, stop - at));
        at = stop;
        marks.emplace_back(at, column);
    }
    // The new marks all lie between the mark before after and after itself, so known stays
    // ascending, as the binary search needs.
    known.insert(after, marks.begin(), marks.end());
    return column;
}

} // namespace

TProblemList::TProblemList(std::size_t keptPerKind) : keptPerKind_(keptPerKind) {}

int TProblemList::AddFile(std::string name, TLineList lines) {
    files_.push_back({std::move(name), std::move(lines), {}});
    // The size after the push is a 1-based number; Slot takes the 1 off again.
    return static_cast<int>(files_.size());
}

bool TProblemList::Wants(TProblemKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    if (SeverityOf(kind) == TSeverity::Error)
        ++report_.Errors;
    else
        ++report_.Warnings;
    if (counts_[index]++ == 0)
        kindsSeen_.push_back(kind);
    // The count already includes this problem: with keptPerKind_ 2 the answers are yes, yes, no.
    return static_cast<std::uint64_t>(counts_[index]) <= keptPerKind_;
}

std::size_t TProblemList::Add(int file, TTextPlace place, TProblemKind kind, std::string message,
                              int session, int segment) {
    TFile& source = files_[Slot(file)];
    TProblem problem;
    problem.File = source.Name;
    Locate(source, place, problem.Line, problem.Column);
    problem.Severity = SeverityOf(kind);
    problem.Kind = kind;
    problem.Message = std::move(message);
    problem.Session = session;
    problem.Segment = segment;
    report_.Problems.push_back(std::move(problem));
    return report_.Problems.size() - 1;
}

std::string TProblemList::PlaceText(int file, TTextPlace place) {
    int line = 1;
    int column = 1;
    Locate(files_[Slot(file)], place, line, column);
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string_view TProblemList::LineText(int file, int line) {
    TFile& source = files_[Slot(file)];
    if (line < 0 || static_cast<std::size_t>(line) >= source.Lines.Count())
        return {};
    return Columns(source, line).Text;
}

TProblemList::TLineColumns& TProblemList::Columns(TFile& file, int line) {
    const auto [entry, isNew] = file.Located.try_emplace(line);
    if (isNew) // finding a line walks it: once per line, not once per problem
        entry->second.Text = file.Lines.Line(static_cast<std::size_t>(line));
    return entry->second;
}

void TProblemList::Locate(TFile& file, TTextPlace place, int& line, int& column) {
    if (!place.Known()) { // a file without words: its beginning
        line = 1;
        column = 1;
        return;
    }
    // Lines are 0-based inside and 1-based in reports; INT_MAX stays as it is instead of
    // overflowing.
    line = place.Line < INT_MAX ? place.Line + 1 : INT_MAX;
    if (static_cast<std::size_t>(place.Line) >= file.Lines.Count()) {
        column = 1;
        return;
    }
    TLineColumns& columns = Columns(file, place.Line);
    // An offset past the end of the line is reported just after its last character.
    const std::size_t offset = std::min(place.Offset, columns.Text.size());
    const std::size_t counted = ColumnAt(columns.Known, columns.Text, offset);
    column = counted >= static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(counted) + 1;
}

TProblemReport TProblemList::Finish() {
    for (const TProblemKind kind : kindsSeen_) {
        const std::int64_t count = counts_[static_cast<std::size_t>(kind)];
        // 1500 problems of a kind with 1000 kept give an Omitted entry of 500; entries follow the
        // order in which kinds first appeared.
        if (static_cast<std::uint64_t>(count) > keptPerKind_)
            report_.Omitted.push_back({kind, count - static_cast<std::int64_t>(keptPerKind_)});
    }
    return std::move(report_);
}

} // namespace varnik
