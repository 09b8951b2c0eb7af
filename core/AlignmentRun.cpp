/*
 * Walks two event files in step and turns each pair of segments into an alignment, tallies, note
 * lines and, when results are wanted, a stored record. The reader's end flags steer the nested
 * loops, and RunAlignment clears them as segments and sessions close. AgreementCounts gathers
 * tallies over the whole run, so the kappa is fitted only after the last pair.
 */
#include "AlignmentRun.h"

#include "Agreement.h"
#include "Alignment.h"
#include "TokenReader.h"

#include <algorithm>
#include <array>
#include <optional>

namespace varnik {
namespace {

constexpr long ProgressInterval = 4096; // segment pairs between two progress reports

// Progress is measured in lines: index 50 of 200 gives 0.25. A negative index counts as 0, and a
// file without lines counts as fully read, which also avoids dividing by zero.
double ReadFraction(const TAnalysisState& state) {
    const std::size_t lines = state.FileLines[1].Count();
    if (lines == 0)
        return 1.0;
    const double read = static_cast<double>(std::max(state.LineIndex[1], 0));
    return std::min(1.0, read / static_cast<double>(lines));
}

void ZeroTallies(TAnalysisState& state) {
    const int k = state.CodeCount;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            state.AgreementCounts[a][b] = 0;
    }
}

// The label's index in results, stored anew only when it differs from the last one kept.
std::uint32_t LabelIndex(TRunResult& results, const std::string& label, std::uint32_t& lastIndex) {
    // Only the label at lastIndex is compared, so one that comes back after another is stored
    // again. The empty test comes first because lastIndex is 0 before any entry exists.
    if (results.Labels.empty() || results.Labels[lastIndex] != label) {
        results.Labels.push_back(label);
        lastIndex = static_cast<std::uint32_t>(results.Labels.size() - 1);
    }
    return lastIndex;
}

// Keeps one pair's figures and its tallies (the columns' cells, counted).
class TResultRecorder {
public:
    explicit TResultRecorder(TRunResult& results) : results_(results) {}

    void Record(const TAnalysisState& state, int session, const TSegmentAlignment& alignment) {
        TSegmentResult segment;
        segment.Session = session;
        segment.Segment = state.SegmentNumber;
        segment.Length1 = state.SequenceLength[1];
        segment.Length2 = state.SequenceLength[2];
        segment.Lcs = alignment.Lcs;
        segment.Gld = alignment.Gld;
        segment.Label1 = LabelIndex(results_, state.SessionLabel[1], lastLabel1_);
        segment.Label2 = LabelIndex(results_, state.SessionLabel[2], lastLabel2_);
        // TallyBegin and TallyEnd are taken around AppendTallies, so they bound this segment's
        // half-open range in the shared Tallies.
        segment.TallyBegin = static_cast<std::uint32_t>(results_.Tallies.size());
        AppendTallies(alignment);
        if (results_.KeepColumns) {
            const auto columns = alignment.Aligned();
            results_.Columns.insert(results_.Columns.end(), columns.begin(), columns.end());
        }
        segment.TallyEnd = static_cast<std::uint32_t>(results_.Tallies.size());
        results_.Segments.push_back(segment);
    }

private:
    void AppendTallies(const TSegmentAlignment& alignment) {
        int count = 0;
        // A pair of codes becomes one number: 3 and 7 give 3 * 26 + 7 = 85. Two full segments make
        // at most 2 * MaxEvents columns, when every event faces a gap, and cells_ has room for
        // just that.
        for (const TAlignedColumn& column : alignment.Aligned())
            cells_[count++] =
                static_cast<std::uint16_t>(column.First * (MaxCodes + 1) + column.Second);
        std::sort(cells_.begin(), cells_.begin() + count);
        // Sorting put equal cells side by side, so each stretch becomes one entry: 28, 85, 85
        // gives {28, 1} and {85, 2}.
        for (int c = 0; c < count;) {
            int next = c;
            while (next < count && cells_[next] == cells_[c])
                ++next;
            results_.Tallies.push_back({cells_[c], static_cast<std::uint16_t>(next - c)});
            c = next;
        }
    }

    TRunResult& results_;
    std::uint32_t lastLabel1_ = 0;
    std::uint32_t lastLabel2_ = 0;
    std::array<std::uint16_t, 2 * MaxEvents> cells_{};
};

} // namespace

void ReadSegment(TAnalysisState& state, int f) {
    TEventRow& sequence = state.Sequences[f];
    // Events are stored from index 1. The end flags are tested after each token, so a segment
    // holds at least one event, and the caller has to clear SegmentEnded between calls.
    int n = 0;
    do {
        const std::string token = ReadToken(state, f);
        ++n;
        sequence[n] = CodeIndex(state, token); // the 101st event: RangeError
    } while (!state.SessionEnded[f] && !state.SegmentEnded[f]);
    state.SequenceLength[f] = n;
}

void RunAlignment(TAnalysisState& state, const TWeightMatrix& weights,
                  const TAnalysisOptions& options, TNotesSink& notes, TRunProgress* progress,
                  TRunResult* results) {
    ResetReader(state, 1, true);
    ResetReader(state, 2, true);
    ZeroTallies(state);
    std::optional<TResultRecorder> recorder;
    if (results) {
        // KeepColumns is the caller's request and has to survive the reset of the old results.
        const bool keepColumns = results->KeepColumns;
        *results = TRunResult{};
        results->KeepColumns = keepColumns;
        results->CodeCount = state.CodeCount;
        recorder.emplace(*results);
    }

    long pairs = 0;
    int session = 0;
    do {
        ++session;
        state.SegmentNumber = 0;
        do {
            ReadSegment(state, 1);
            ReadSegment(state, 2);
            ++state.SegmentNumber;
            state.SegmentEnded[1] = false;
            state.SegmentEnded[2] = false;
            const TSegmentAlignment alignment = AlignSegment(state, weights, options.TieRule);
            AddTallies(state.AgreementCounts, alignment);
            PrintSegmentNotes(state, alignment, options, notes);
            if (recorder)
                recorder->Record(state, session, alignment);
            if (progress && ++pairs % ProgressInterval == 0)
                progress->ReportProgress(ReadFraction(state));
        } while (!state.SessionEnded[1]);
        state.SessionEnded[1] = false;
        state.SessionEnded[2] = false;
    } while (!state.FileExhausted[1]);

    if (options.ShowKappaTable)
        PrintAgreementMatrix(state, notes);
    const TKappaFit fit = ComputeKappaFit(state);
    // Reached only when all pairs are done; an earlier exception leaves the recorded segments in
    // results but no fit.
    if (results) {
        results->Kappa = fit;
        results->KappaFitted = true;
    }
    PrintKappaLine(fit, notes, options.DecimalSeparator);
}

} // namespace varnik
