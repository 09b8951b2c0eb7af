#pragma once
// The one record that holds everything an analysis of two event files needs between
// commands. Its fixed arrays carry the system's limits: at most 25 codes, at most 100
// events in a segment. Every indexed access is range checked (CheckedArray).

#include "core/base/CheckedArray.h"
#include "core/base/TextPlace.h"
#include "core/state/CodeLists.h"
#include "core/state/KeptSegments.h"
#include "core/state/LineList.h"
#include "core/state/LineRest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnik {

class TReaderWatch;

constexpr int MaxCodes = 25;
constexpr int MaxEvents = 100;

template <typename T> using PerFile = CheckedArray<T, 1, 2>;
using TCodeRowInts = CheckedArray<std::int32_t, 0, MaxCodes>;
// W[a][b]: cost of aligning file-1 code a with file-2 code b; row 0 insertions, column 0
// deletions.
using TWeightMatrix = CheckedArray<TCodeRowInts, 0, MaxCodes>;
using TEventRow = CheckedArray<std::int32_t, 0, MaxEvents>;
using TEventMatrix = CheckedArray<TEventRow, 0, MaxEvents>;
// Tallies [0..K][0..K] plus the margins in row and column K+1.
using TCountRow = CheckedArray<std::int32_t, 0, MaxCodes + 1>;
using TCountMatrix = CheckedArray<TCountRow, 0, MaxCodes + 1>;

// One row of the code table: the code's name and its editable abbreviation text.
struct TCodeRow {
    std::string Code;
    std::string Abbreviation;
};

struct TAnalysisState {
    TAnalysisState() = default;
    TAnalysisState(const TAnalysisState&) = delete;
    TAnalysisState& operator=(const TAnalysisState&) = delete;

    // Text of the two event files and each file's reading position.
    PerFile<TLineList> FileLines;
    PerFile<int> LineIndex{};
    PerFile<TLineRest> LineRest;
    PerFile<bool> InDataPart{};
    PerFile<bool> SegmentEnded{};
    PerFile<bool> SessionEnded{};
    PerFile<bool> FileExhausted{};
    PerFile<std::string> SessionLabel;
    // Where the word of the token last returned begins (not changed at the end of the file),
    // kept only while RecordTokenPlaces is set: an ordinary run has no use for it.
    PerFile<TTextPlace> TokenPlace;
    bool RecordTokenPlaces = false;
    // Told about the words the reader passes over; none in an ordinary run.
    TReaderWatch* ReaderWatch = nullptr;

    // Declared codes: [1] and [2] per file, [0] the agreed list (file 1's list once the
    // second file has been opened).
    TCodeLists CodeLists;
    int CodeCount = 0;
    // Rows 1..K of the code table live at CodeTable[0..K-1].
    std::vector<TCodeRow> CodeTable;
    CheckedArray<std::string, 0, MaxCodes> Abbreviations;

    // The current pair of segments.
    PerFile<TEventRow> Sequences{};
    PerFile<int> SequenceLength{};
    int SegmentNumber = 0;

    TWeightMatrix DistanceWeights{};
    TEventMatrix DMatrix{};
    TEventMatrix LMatrix{};
    TEventMatrix PMatrix{};
    TCountMatrix AgreementCounts{};

    // What the check pass read, for the run after it (not part of what the user sees).
    TKeptSegments Kept;
};

} // namespace varnik
