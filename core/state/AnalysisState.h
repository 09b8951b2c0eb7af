#pragma once
// The one record that holds everything an analysis of two event files needs between
// commands. Its fixed arrays carry the system's limits (Limits.h). Every indexed access is
// range checked (CheckedArray).

#include "core/base/CheckedArray.h"
#include "core/base/Limits.h"
#include "core/base/TextPlace.h"
#include "core/state/CodeLists.h"
#include "core/state/KeptSegments.h"
#include "core/state/LineList.h"
#include "core/state/LineRest.h"

#include <string>
#include <vector>

namespace varnik {

class TReaderWatch;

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
