#include "core/run/AlignmentRun.h"

#include "core/agreement/Agreement.h"
#include "core/align/Alignment.h"
#include "core/base/Errors.h"
#include "core/input/TokenReader.h"

#include <algorithm>
#include <array>
#include <optional>

namespace varnik {
namespace {

constexpr long ProgressInterval = 4096; // segment pairs between two progress reports

double ReadFraction(const TAnalysisState& state) {
    const std::size_t lines = state.FileLines[1].Count();
    if (lines == 0)
        return 1.0;
    const double read = static_cast<double>(std::max(state.LineIndex[1], 0));
    return std::min(1.0, read / static_cast<double>(lines));
}

// Row and column 0 are cleared along with those of the codes, so 3 codes mean 16 cells. Cells
// beyond CodeCount keep what they held.
void ZeroTallies(TAnalysisState& state) {
    const int k = state.CodeCount;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            state.AgreementCounts[a][b] = 0;
    }
}

// The label's index in results, stored anew only when it differs from the last one kept.
std::uint32_t LabelIndex(TRunResult& results, const std::string& label, std::uint32_t& lastIndex) {
    // The empty test must come first, since lastIndex starts at 0 and would point into an empty
    // list. Only the last label is compared, so A, B, A from one file stores three entries. Both
    // files share the list: if their first labels are equal, both get index 0.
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

    // The segment number starts again at 1 in each session, so a pair is identified by session and
    // segment together.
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
        // TallyBegin and TallyEnd enclose the call to AppendTallies, which gives this pair the
        // half-open range of entries it added to the shared list.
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
    // Counted cell by cell, then listed in ascending cell order: what a sort of the columns'
    // cells and a count of its runs gives, without the sort.
    void AppendTallies(const TSegmentAlignment& alignment) {
        std::size_t lowest = counts_.size();
        std::size_t highest = 0;
        for (const TAlignedColumn& column : alignment.Aligned()) {
            const auto cell =
                static_cast<std::size_t>(column.First * (MaxCodes + 1) + column.Second);
            ++counts_[cell];
            lowest = std::min(lowest, cell);
            highest = std::max(highest, cell);
        }
        for (std::size_t cell = lowest; cell <= highest && cell < counts_.size(); ++cell) {
            if (counts_[cell] == 0)
                continue;
            results_.Tallies.push_back(
                {static_cast<std::uint16_t>(cell), static_cast<std::uint16_t>(counts_[cell])});
            counts_[cell] = 0;
        }
    }

    TRunResult& results_;
    std::uint32_t lastLabel1_ = 0;
    std::uint32_t lastLabel2_ = 0;
    std::array<std::uint16_t, (MaxCodes + 1) * (MaxCodes + 1)> counts_{}; // all 0 between segments
};

// The steps of one pair once both segments are in the state: align, tally, write the Notes
// lines, keep the figures, and now and then tell how far the run has come.
class TPairRunner {
public:
    TPairRunner(TAnalysisState& state, const TWeightMatrix& weights,
                const TAnalysisOptions& options, TNotesSink& notes, TRunProgress* progress,
                TRunResult* results)
        : state_(state), weights_(weights), options_(options), notes_(notes), progress_(progress),
          // L is needed only for its display; the alignment counts its diagonal moves itself.
          plan_(PlanFill(weights, options.ShowDLPMatrices)) {
        if (results) {
            // The reset wipes the whole result, so the caller's choice to keep columns is saved
            // first and put back. The recorder then refers to this object, which must outlive the
            // runner.
            const bool keepColumns = results->KeepColumns;
            *results = TRunResult{};
            results->KeepColumns = keepColumns;
            results->CodeCount = state.CodeCount;
            recorder_.emplace(*results);
        }
    }

    // Expects both segments, their lengths and the labels to be in the state already. The progress
    // fraction comes as a callable so that it is worked out only when a report is due: after pair
    // 4096, 8192 and so on, and not at all in a shorter run.
    template <typename TFraction> void AlignPair(int session, const TFraction& fraction) {
        const TSegmentAlignment alignment = AlignSegment(state_, weights_, options_.TieRule, plan_);
        AddTallies(state_.AgreementCounts, alignment);
        PrintSegmentNotes(state_, alignment, options_, notes_);
        if (recorder_)
            recorder_->Record(state_, session, alignment);
        if (progress_ && ++pairs_ % ProgressInterval == 0)
            progress_->ReportProgress(fraction());
    }

private:
    TAnalysisState& state_;
    const TWeightMatrix& weights_;
    const TAnalysisOptions& options_;
    TNotesSink& notes_;
    TRunProgress* progress_;
    const TFillPlan plan_;
    std::optional<TResultRecorder> recorder_;
    long pairs_ = 0;
};

// The two files read in lock-step, only file 1's flags steering.
void RunByReading(TAnalysisState& state, TPairRunner& runner) {
    ResetReader(state, 1, true);
    ResetReader(state, 2, true);
    const TCodeLookup codes(state);
    const auto fraction = [&state] { return ReadFraction(state); };
    int session = 0;
    do {
        ++session;
        state.SegmentNumber = 0;
        do {
            ReadSegment(state, 1, codes);
            ReadSegment(state, 2, codes);
            ++state.SegmentNumber;
            // ReadSegment stops at either end flag, so a flag left set would cut the next segment
            // short after its first event. File 2's flags are cleared too, although they do not
            // steer these loops.
            state.SegmentEnded[1] = false;
            state.SegmentEnded[2] = false;
            runner.AlignPair(session, fraction);
        } while (!state.SessionEnded[1]);
        state.SessionEnded[1] = false;
        state.SessionEnded[2] = false;
    } while (!state.FileExhausted[1]);
}

// Whether what the check pass kept still describes the files and the code table: nothing
// was opened since and no code changed.
bool KeptSegmentsFit(const TAnalysisState& state) {
    const TKeptSegments& kept = state.Kept;
    if (!kept.Valid)
        return false;
    const std::size_t codes = kept.Codes.size();
    // The size test also keeps the loop below within CodeTable. Codes are compared row by row, so
    // the same codes in another order do not fit.
    if (static_cast<int>(codes) != state.CodeCount || state.CodeTable.size() < codes)
        return false;
    for (std::size_t row = 0; row < codes; ++row) {
        if (kept.Codes[row] != state.CodeTable[row].Code)
            return false;
    }
    return FingerprintOf(state.FileLines[1]) == kept.Files[1].Lines &&
           FingerprintOf(state.FileLines[2]) == kept.Files[2].Lines;
}

// A file's next kept segment into Sequences[f] and SequenceLength[f]; returns the flags of
// its last event.
std::uint8_t ReadKeptSegment(TAnalysisState& state, int f, std::size_t& next) {
    // Each byte holds a code and its end flags. Codes are written from index 1, and next is left
    // just past the segment: starting at 10 with the end flag on the third byte, it fills 1 to 3
    // and leaves next at 13. The length is stored only once the segment is complete.
    const std::vector<std::uint8_t>& events = state.Kept.Files[f].Events;
    std::int32_t* codes = state.Sequences[f].data();
    int n = 0;
    std::uint8_t event = 0;
    do {
        if (next >= events.size() || n == MaxEvents)
            throw RangeError(); // kept segments are whole and at most 100 events long
        event = events[next++];
        codes[++n] = event & kept::CodeBits;
    } while (!(event & kept::SegmentEnd));
    state.SequenceLength[f] = n;
    return event;
}

// The same pairs from what the check pass kept, with the labels the reader had set at each.
void RunByKeptSegments(TAnalysisState& state, TPairRunner& runner) {
    const TKeptFile& first = state.Kept.Files[1];
    const TKeptFile& second = state.Kept.Files[2];
    std::size_t next1 = 0;
    std::size_t next2 = 0;
    std::size_t label1 = 0;
    std::size_t label2 = 0;
    std::size_t segment = 0;
    // At least 1, so that the progress fraction never divides by zero. The fraction sees next1 by
    // reference and therefore follows the reading.
    const double events = static_cast<double>(std::max<std::size_t>(first.Events.size(), 1));
    const auto fraction = [&next1, events] { return static_cast<double>(next1) / events; };
    int session = 0;
    do {
        ++session;
        state.SegmentNumber = 0;
        bool sessionEnded = false;
        do {
            sessionEnded = ReadKeptSegment(state, 1, next1) & kept::SessionEnd;
            ReadKeptSegment(state, 2, next2);
            // First counts segments from 0 over the whole file, not within a session. With labels
            // at 0 and 5, pairs 0 to 4 carry the first one. At most one label is taken per
            // segment, so the list must be in ascending order without repeats. This has to happen
            // before AlignPair, which records the labels.
            if (label1 < first.Labels.size() && first.Labels[label1].First == segment)
                ReplaySessionLabel(state, 1, first.Labels[label1++].Text);
            if (label2 < second.Labels.size() && second.Labels[label2].First == segment)
                ReplaySessionLabel(state, 2, second.Labels[label2++].Text);
            ++segment;
            ++state.SegmentNumber;
            runner.AlignPair(session, fraction);
        } while (!sessionEnded);
    } while (next1 < first.Events.size());
    // The readers where reading both files to their ends would have left them.
    for (int f = 1; f <= 2; ++f)
        PutReaderAtEnd(state, f, state.Kept.Files[f].EndLineIndex);
}

} // namespace

bool RunUsesKeptSegments(const TAnalysisState& state) {
    return KeptSegmentsFit(state);
}

void ReadSegment(TAnalysisState& state, int f) {
    ReadSegment(state, f, TCodeLookup(state));
}

void ReadSegment(TAnalysisState& state, int f, const TCodeLookup& codes) {
    // Events are stored from index 1, and the end of a session ends the segment as well. The
    // length is written after the loop, so an exception on the way leaves the previous length in
    // place.
    TEventRow& sequence = state.Sequences[f];
    int n = 0;
    do {
        const int code = codes.Find(ReadTokenView(state, f));
        ++n;
        sequence[n] = code; // the 101st event: RangeError
    } while (!state.SessionEnded[f] && !state.SegmentEnded[f]);
    state.SequenceLength[f] = n;
}

void RunAlignment(TAnalysisState& state, const TWeightMatrix& weights,
                  const TAnalysisOptions& options, TNotesSink& notes, TRunProgress* progress,
                  TRunResult* results) {
    // Decides the source of the segments for the whole run; the two sources are never mixed.
    const bool kept = RunUsesKeptSegments(state);
    ZeroTallies(state);
    TPairRunner runner(state, weights, options, notes, progress, results);
    if (kept)
        RunByKeptSegments(state, runner);
    else
        RunByReading(state, runner);

    if (options.ShowKappaTable)
        PrintAgreementMatrix(state, notes);
    const TKappaFit fit = ComputeKappaFit(state);
    // Reached only when every pair has been counted. An exception before this point leaves the
    // recorded pairs in results without a fit from this run.
    if (results) {
        results->Kappa = fit;
        results->KappaFitted = true;
    }
    PrintKappaLine(fit, notes, options.DecimalSeparator);
}

} // namespace varnik
