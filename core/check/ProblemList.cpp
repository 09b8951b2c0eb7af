#include "core/check/ProblemList.h"

#include "core/base/Utf8.h"

#include <algorithm>
#include <climits>

namespace varnik {

TProblemList::TProblemList(std::size_t keptPerKind) : keptPerKind_(keptPerKind) {}

int TProblemList::AddFile(std::string name, TLineList lines) {
    files_.push_back({std::move(name), std::move(lines)});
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

std::string_view TProblemList::LineText(int file, int line) const {
    const TLineList& lines = files_[Slot(file)].Lines;
    if (line < 0 || static_cast<std::size_t>(line) >= lines.Count())
        return {};
    return lines.Line(static_cast<std::size_t>(line));
}

void TProblemList::Locate(TFile& file, TTextPlace place, int& line, int& column) {
    if (!place.Known()) { // a file without words: its beginning
        line = 1;
        column = 1;
        return;
    }
    line = place.Line < INT_MAX ? place.Line + 1 : INT_MAX;
    if (static_cast<std::size_t>(place.Line) >= file.Lines.Count()) {
        column = 1;
        return;
    }
    const std::string_view text = file.Lines.Line(static_cast<std::size_t>(place.Line));
    const std::size_t offset = std::min(place.Offset, text.size());
    std::size_t from = 0;
    std::size_t counted = 0;
    if (file.CachedLine == place.Line && file.CachedOffset <= offset) {
        from = file.CachedOffset;
        counted = static_cast<std::size_t>(file.CachedColumn - 1);
    }
    counted += CharacterCount(text.substr(from, offset - from));
    column = counted >= static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(counted) + 1;
    file.CachedLine = place.Line;
    file.CachedOffset = offset;
    file.CachedColumn = column;
}

TProblemReport TProblemList::Finish() {
    for (const TProblemKind kind : kindsSeen_) {
        const std::int64_t count = counts_[static_cast<std::size_t>(kind)];
        if (static_cast<std::uint64_t>(count) > keptPerKind_)
            report_.Omitted.push_back({kind, count - static_cast<std::int64_t>(keptPerKind_)});
    }
    return std::move(report_);
}

} // namespace varnik
