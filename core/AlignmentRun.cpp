#include "AlignmentRun.h"

#include "Agreement.h"
#include "Alignment.h"
#include "TokenReader.h"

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

} // namespace

void ReadSegment(TAnalysisState& state, int f) {
    TEventRow& sequence = state.Sequences[f];
    int n = 0;
    do {
        const std::string token = ReadToken(state, f);
        ++n;
        sequence[n] = CodeIndex(state, token); // the 101st event: RangeError
    } while (!state.SessionEnded[f] && !state.SegmentEnded[f]);
    state.SequenceLength[f] = n;
}

void RunAlignment(TAnalysisState& state, const TWeightMatrix& weights,
                  const TAnalysisOptions& options, TNotesSink& notes, TRunProgress* progress) {
    ResetReader(state, 1, true);
    ResetReader(state, 2, true);
    const int k = state.CodeCount;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            state.AgreementCounts[a][b] = 0;
    }

    long pairs = 0;
    do {
        state.SegmentNumber = 0;
        do {
            ReadSegment(state, 1);
            ReadSegment(state, 2);
            ++state.SegmentNumber;
            state.SegmentEnded[1] = false;
            state.SegmentEnded[2] = false;
            AlignSegment(state, weights, options, notes);
            if (progress && ++pairs % ProgressInterval == 0)
                progress->ReportProgress(ReadFraction(state));
        } while (!state.SessionEnded[1]);
        state.SessionEnded[1] = false;
        state.SessionEnded[2] = false;
    } while (!state.FileExhausted[1]);

    if (options.ShowKappaTable)
        PrintAgreementMatrix(state, notes);
    ComputeKappa(state, notes, options.DecimalSeparator);
}

} // namespace varnik
