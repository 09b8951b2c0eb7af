#pragma once
// The three-line alignment display of the Notes, for the columns of a segment pair and of a
// whole timed session alike: file 1's abbreviations (or "-"), a line of "|" for a match,
// ":" for a substitution and a blank otherwise, file 2's abbreviations (or "-"), cut into
// chunks of the output width, counted in columns.

#include "core/align/AlignFill.h"
#include "core/base/NotesSink.h"
#include "core/state/AnalysisOptions.h"

#include <algorithm>
#include <span>
#include <string>

namespace varnik {
namespace display {

// Whether every abbreviation the columns show is a single byte, as it mostly is.
template <typename TColumn>
bool OneByteEach(std::span<const std::string> abbreviations, std::span<const TColumn> columns) {
    for (const TColumn& column : columns) {
        if (column.Move != MoveInsertion && abbreviations[column.First].size() != 1)
            return false;
        if (column.Move != MoveDeletion && abbreviations[column.Second].size() != 1)
            return false;
    }
    return true;
}

// The display lines of one-byte abbreviations, written byte by byte into lines sized once.
template <typename TColumn>
void PrintOneByteColumns(std::span<const std::string> abbreviations,
                         std::span<const TColumn> columns, std::size_t width, TNotesSink& notes) {
    const std::size_t count = columns.size();
    std::string first, match, second;
    for (std::size_t start = 0; start < count; start += width) {
        const std::size_t stop = std::min(count, start + width);
        first.resize(stop - start);
        match.resize(stop - start);
        second.resize(stop - start);
        for (std::size_t k = start; k < stop; ++k) {
            const TColumn& column = columns[k];
            const std::size_t at = k - start;
            const char x = column.Move == MoveInsertion ? '-' : abbreviations[column.First][0];
            const char y = column.Move == MoveDeletion ? '-' : abbreviations[column.Second][0];
            first[at] = x;
            second[at] = y;
            match[at] = column.Move != MoveDiagonal ? ' ' : x == y ? '|' : ':';
        }
        notes.AppendLine(first);
        notes.AppendLine(match);
        notes.AppendLine(second);
    }
}

template <typename TColumn>
void PrintColumns(std::span<const std::string> abbreviations, std::span<const TColumn> columns,
                  std::size_t width, TNotesSink& notes) {
    const std::size_t count = columns.size();
    std::string first, match, second;
    for (std::size_t start = 0; start < count; start += width) {
        first.clear();
        match.clear();
        second.clear();
        const std::size_t stop = std::min(count, start + width);
        for (std::size_t k = start; k < stop; ++k) {
            const TColumn& column = columns[k];
            if (column.Move == MoveInsertion) {
                first += '-';
                match += ' ';
                second += abbreviations[column.Second];
            } else if (column.Move == MoveDeletion) {
                first += abbreviations[column.First];
                match += ' ';
                second += '-';
            } else {
                const std::string& x = abbreviations[column.First];
                const std::string& y = abbreviations[column.Second];
                first += x;
                match += x == y ? '|' : ':';
                second += y;
            }
        }
        notes.AppendLine(first);
        notes.AppendLine(match);
        notes.AppendLine(second);
    }
}

} // namespace display

// An empty line, the header, then the display of columns (each with First, Second and Move,
// a TMove) by abbreviations[code index]; every index the columns hold must name one, which
// the alignment that made them has proven. Marks the Notes changed.
template <typename TColumn>
void PrintAlignmentDisplay(const std::string& header, std::span<const TColumn> columns,
                           std::span<const std::string> abbreviations, int outputWidth,
                           TNotesSink& notes) {
    notes.AppendLine("");
    notes.AppendLine(header);
    const std::size_t width = static_cast<std::size_t>(EffectiveOutputWidth(outputWidth));
    if (display::OneByteEach(abbreviations, columns))
        display::PrintOneByteColumns(abbreviations, columns, width, notes);
    else
        display::PrintColumns(abbreviations, columns, width, notes);
    notes.MarkNotesChanged();
}

} // namespace varnik
