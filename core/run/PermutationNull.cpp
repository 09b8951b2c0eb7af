#include "core/run/PermutationNull.h"

#include "core/agreement/Agreement.h"
#include "core/agreement/Bootstrap.h"
#include "core/align/Alignment.h"
#include "core/base/Errors.h"
#include "core/base/Limits.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace varnik {
namespace {

struct TKeptSegment {
    std::size_t Begin = 0;
    int Length = 0;
};

// A file's kept events as segments, in file order.
std::vector<TKeptSegment> KeptSegmentsOf(const TKeptFile& file) {
    std::vector<TKeptSegment> segments;
    segments.reserve(file.Segments);
    std::size_t begin = 0;
    for (std::size_t e = 0; e < file.Events.size(); ++e) {
        if (!(file.Events[e] & (kept::SegmentEnd | kept::SessionEnd)))
            continue;
        segments.push_back({begin, static_cast<int>(e + 1 - begin)});
        begin = e + 1;
    }
    return segments;
}

class TNullAligner {
public:
    TNullAligner(TAnalysisState& state, TTieRule tieRule)
        : state_(state), tieRule_(tieRule), plan_(PlanFill(state.DistanceWeights, false)),
          first_(KeptSegmentsOf(state.Kept.Files[1])),
          second_(KeptSegmentsOf(state.Kept.Files[2])) {}

    // Segment i of either observer is its i-th segment in file order, sessions one after
    // the other; segments past the shorter file's last are left out.
    std::size_t Segments() const { return std::min(first_.size(), second_.size()); }

    // The cells the fill of observer 1's segment i with observer 2's segment j takes.
    double CellsOf(std::size_t i, std::size_t j) const {
        return static_cast<double>(first_[i].Length) * static_cast<double>(second_[j].Length);
    }

    // Aligns observer 1's segment i with observer 2's segment j and adds the columns to
    // the margins the fit reads.
    void AddPairing(std::size_t i, std::size_t j, TObservedMargins& margins) {
        Load(1, first_[i]);
        Load(2, second_[j]);
        const TSegmentAlignment alignment =
            AlignSegment(state_, state_.DistanceWeights, tieRule_, plan_);
        for (const TAlignedColumn& column : alignment.Aligned()) {
            margins.Rows[column.First] += 1.0;
            margins.Columns[column.Second] += 1.0;
            if (column.First != column.Second)
                margins.OffDiagonal += 1.0;
        }
    }

private:
    void Load(int f, const TKeptSegment& segment) {
        const std::vector<std::uint8_t>& events = state_.Kept.Files[f].Events;
        for (int e = 0; e < segment.Length; ++e)
            state_.Sequences[f][e + 1] =
                events[segment.Begin + static_cast<std::size_t>(e)] & kept::CodeBits;
        state_.SequenceLength[f] = segment.Length;
    }

    TAnalysisState& state_;
    TTieRule tieRule_;
    TFillPlan plan_;
    std::vector<TKeptSegment> first_;
    std::vector<TKeptSegment> second_;
};

// A pair with at most this many segments keeps every pairing it aligned (n^2 of them at
// most), so a pairing drawn again is added, not aligned again.
constexpr std::size_t MaxKeptPairingSegments = 256;

// The margins of the arrangements' pairings, each aligned when first asked for (and kept
// where the pair is small enough), with the cells their fills took.
class TPairings {
public:
    TPairings(TNullAligner& aligner, int k)
        : aligner_(aligner), k_(k), n_(aligner.Segments()),
          kept_(n_ <= MaxKeptPairingSegments ? n_ * n_ : 0) {}

    // The cells arrangement order would fill that were not filled yet.
    double NewCells(const std::vector<std::size_t>& order) const {
        double cells = 0.0;
        for (std::size_t i = 0; i < order.size(); ++i)
            if (kept_.empty() || !kept_[i * n_ + order[i]])
                cells += aligner_.CellsOf(i, order[i]);
        return cells;
    }

    TObservedMargins MarginsOf(const std::vector<std::size_t>& order) {
        TObservedMargins margins(k_);
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (kept_.empty()) {
                Align(i, order[i], margins);
                continue;
            }
            std::optional<TObservedMargins>& pairing = kept_[i * n_ + order[i]];
            if (!pairing)
                Align(i, order[i], pairing.emplace(k_));
            for (std::size_t c = 0; c < margins.Rows.size(); ++c) {
                margins.Rows[c] += pairing->Rows[c];
                margins.Columns[c] += pairing->Columns[c];
            }
            margins.OffDiagonal += pairing->OffDiagonal;
        }
        return margins;
    }

    std::size_t Alignments = 0;
    double Cells = 0.0;

private:
    void Align(std::size_t i, std::size_t j, TObservedMargins& margins) {
        aligner_.AddPairing(i, j, margins);
        ++Alignments;
        Cells += aligner_.CellsOf(i, j);
    }

    TNullAligner& aligner_;
    int k_;
    std::size_t n_;
    std::vector<std::optional<TObservedMargins>> kept_;
};

} // namespace

TKappaNull PermutationNull(TAnalysisState& state, TTieRule tieRule,
                           const std::optional<double>& observed, const TNullOptions& options,
                           double cellBudget) {
    TKappaNull null;
    null.Seed = options.Seed;
    null.Asked = std::max(0, options.Replicates);
    null.Replicates = null.Asked;
    null.Partners = "segment";
    if (!state.Kept.Valid) {
        null.Reason = NullSegmentsNotKept;
        return null;
    }
    TNullAligner aligner(state, tieRule);
    const std::size_t n = aligner.Segments();
    if (n < 2) {
        null.Reason = NullFewerThanTwoSegments;
        return null;
    }
    if (null.Asked == 0) {
        null.Reason = NoReplicates;
        return null;
    }
    const int k = state.CodeCount;
    TPairings pairings(aligner, k);
    const std::optional<std::size_t> others = OtherArrangements(n, null.Asked);
    const TNullOptions kept = ReplicateOptions(options, others.has_value());
    const auto add = [&](const std::vector<std::size_t>& order) {
        const TObservedMargins margins = pairings.MarginsOf(order);
        AddReplicate(margins, FitKappaToMargins(margins, k), kept, null);
        ++null.Replicates;
    };
    null.Replicates = 0;
    if (others) {
        ForEachOtherArrangement(n, options.Cancel, add);
    } else {
        TUnitDraw draw(options.Seed);
        for (int r = 0; r < null.Asked && !Cancelled(options.Cancel); ++r) {
            const std::vector<std::size_t> order = DrawPermutation(n, draw);
            if (r > 0 && pairings.Cells + pairings.NewCells(order) > cellBudget)
                break;
            add(order);
        }
    }
    null.Alignments = pairings.Alignments;
    null.Cells = static_cast<std::int64_t>(pairings.Cells);
    SummariseNull(null.Kappas, observed, null);
    SetPValueForm(n, "segments", others.has_value(), observed, null);
    return null;
}

} // namespace varnik
