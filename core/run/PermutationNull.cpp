#include "core/run/PermutationNull.h"

#include "core/agreement/Agreement.h"
#include "core/agreement/Bootstrap.h"
#include "core/align/Alignment.h"
#include "core/base/Errors.h"
#include "core/base/Limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace varnik {
namespace {

struct TKeptSegment {
    std::size_t Begin = 0;
    int Length = 0;
};

// A file's kept events as segments, and (file 1's) where each session's segments begin.
std::vector<TKeptSegment> KeptSegmentsOf(const TKeptFile& file,
                                         std::vector<std::size_t>* sessionBegin) {
    std::vector<TKeptSegment> segments;
    segments.reserve(file.Segments);
    std::size_t begin = 0;
    if (sessionBegin)
        sessionBegin->assign(1, 0);
    for (std::size_t e = 0; e < file.Events.size(); ++e) {
        const std::uint8_t event = file.Events[e];
        if (!(event & (kept::SegmentEnd | kept::SessionEnd)))
            continue;
        segments.push_back({begin, static_cast<int>(e + 1 - begin)});
        begin = e + 1;
        if (sessionBegin && (event & kept::SessionEnd))
            sessionBegin->push_back(segments.size());
    }
    if (sessionBegin && sessionBegin->back() != segments.size())
        sessionBegin->push_back(segments.size());
    return segments;
}

class TNullAligner {
public:
    TNullAligner(TAnalysisState& state, TTieRule tieRule)
        : state_(state), tieRule_(tieRule), plan_(PlanFill(state.DistanceWeights, false)),
          first_(KeptSegmentsOf(state.Kept.Files[1], &sessionBegin_)),
          second_(KeptSegmentsOf(state.Kept.Files[2], nullptr)) {
        sessionOf_.resize(first_.size());
        for (std::size_t s = 0; s + 1 < sessionBegin_.size(); ++s)
            std::fill(sessionOf_.begin() + static_cast<std::ptrdiff_t>(sessionBegin_[s]),
                      sessionOf_.begin() + static_cast<std::ptrdiff_t>(sessionBegin_[s + 1]), s);
    }

    std::size_t Segments() const { return std::min(first_.size(), second_.size()); }
    std::size_t Sessions() const { return sessionBegin_.size() - 1; }

    // The cells of an average pairing: mean events of observer 1's segments times those of
    // observer 2's.
    double MeanCells() const { return MeanLength(first_) * MeanLength(second_); }

    // Observer 2's segment for observer 1's segment i: uniform over the segments of the
    // other sessions, or over the other segments when there is one session.
    std::size_t Partner(std::size_t i, TUnitDraw& draw) const {
        const std::size_t n = Segments();
        if (Sessions() < 2) {
            const std::size_t j = draw.Below(static_cast<std::uint32_t>(n - 1));
            return j >= i ? j + 1 : j;
        }
        const std::size_t s = sessionOf_[i];
        const std::size_t first = sessionBegin_[s];
        const std::size_t size = std::min(sessionBegin_[s + 1], n) - first;
        const std::size_t j = draw.Below(static_cast<std::uint32_t>(n - size));
        return j >= first ? j + size : j;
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
    static double MeanLength(const std::vector<TKeptSegment>& segments) {
        double events = 0.0;
        for (const TKeptSegment& segment : segments)
            events += segment.Length;
        return segments.empty() ? 0.0 : events / static_cast<double>(segments.size());
    }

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
    std::vector<std::size_t> sessionBegin_;
    std::vector<TKeptSegment> first_;
    std::vector<TKeptSegment> second_;
    std::vector<std::size_t> sessionOf_;
};

void Keep(const TObservedMargins& margins, int k, const TNullOptions& options, TKappaNull& null) {
    AddReplicate(margins, FitKappaToMargins(margins, k), options, null);
}

// A pool larger than this holds more pairings than any replicate draws from it.
constexpr std::size_t MaxPoolEntries = 65536;

// Exact: every replicate aligns its own pairings. Otherwise a pool of Entries pairings.
struct TNullPlan {
    bool Pooled = false;
    std::size_t Entries = 0;
};

TNullPlan PlanNull(double meanCells, std::size_t segments, std::size_t replicates,
                   std::size_t poolEntries) {
    const double pairings = static_cast<double>(segments) * static_cast<double>(replicates);
    if (poolEntries > 0) {
        // The pool's 32-bit sums hold for at most MaxPoolEntries pairings.
        const std::size_t entries = std::min(poolEntries, MaxPoolEntries);
        return {pairings > static_cast<double>(entries), entries};
    }
    const double fits = std::floor(NullCellBudget / std::max(meanCells, 1.0));
    const std::size_t entries =
        static_cast<std::size_t>(std::min(fits, static_cast<double>(MaxPoolEntries)));
    if (pairings <= static_cast<double>(entries))
        return {false, 0};
    return {true, std::max<std::size_t>(entries, 2)};
}

// The pool's pairings, each as the margins the fit reads (rows 0..K, columns 0..K, the
// off-diagonal sum) side by side, so that a replicate adds one short run of numbers a draw.
// Counts of one pairing are at most 2 * MaxEvents and a replicate adds at most
// MaxPoolEntries of them, so 32-bit sums are exact.
static_assert(2.0 * MaxEvents * MaxPoolEntries < 2147483647.0);
class TPairingPool {
public:
    TPairingPool(std::size_t entries, int k)
        : k_(k), width_(2 * static_cast<std::size_t>(k + 1) + 1), values_(entries * width_) {}

    std::size_t Size() const { return values_.size() / width_; }
    std::size_t Width() const { return width_; }

    void Set(std::size_t e, const TObservedMargins& margins) {
        std::int32_t* entry = &values_[e * width_];
        for (int c = 0; c <= k_; ++c) {
            entry[c] = static_cast<std::int32_t>(margins.Rows[c]);
            entry[k_ + 1 + c] = static_cast<std::int32_t>(margins.Columns[c]);
        }
        entry[width_ - 1] = static_cast<std::int32_t>(margins.OffDiagonal);
    }

    void AddTo(std::vector<std::int32_t>& sum, std::size_t e) const {
        const std::int32_t* entry = &values_[e * width_];
        for (std::size_t v = 0; v < width_; ++v)
            sum[v] += entry[v];
    }

    template <typename TValue> TObservedMargins MarginsOf(const std::vector<TValue>& values) const {
        TObservedMargins margins;
        for (int c = 0; c <= k_; ++c) {
            margins.Rows[c] = values[c];
            margins.Columns[c] = values[k_ + 1 + c];
        }
        margins.OffDiagonal = values[width_ - 1];
        return margins;
    }

    // The mean pairing.
    std::vector<double> Mean() const {
        std::vector<double> mean(width_, 0.0);
        for (std::size_t e = 0; e < Size(); ++e)
            for (std::size_t v = 0; v < width_; ++v)
                mean[v] += values_[e * width_ + v];
        for (double& value : mean)
            value /= static_cast<double>(Size());
        return mean;
    }

private:
    int k_;
    std::size_t width_;
    std::vector<std::int32_t> values_;
};

// Replicates from a pool that gives every segment at least one pairing: segment i, in file
// order, takes one of its own pairings (entries i, i + n, i + 2n, ...) at random.
TObservedMargins ReplicateFromEverySegment(const TPairingPool& pool, std::size_t n,
                                           TUnitDraw& draw) {
    std::vector<std::int32_t> sum(pool.Width(), 0);
    const std::size_t size = pool.Size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t turns = size / n + (i < size % n ? 1 : 0);
        pool.AddTo(sum, i + n * draw.Below(static_cast<std::uint32_t>(turns)));
    }
    return pool.MarginsOf(sum);
}

// A pool smaller than the segments: a replicate resamples the pool (m = its size draws,
// uniform with replacement) and its deviation from the pool's mean is scaled from m
// pairings to the pair's n, margins = n * mean + sqrt(n / m) * (sum - m * mean), so that
// the replicates have the mean and the spread of sums of n pairings at the cost of m
// draws. A margin the scaling would make negative is 0.
TObservedMargins ReplicateScaledFromPool(const TPairingPool& pool, const std::vector<double>& mean,
                                         std::size_t n, TUnitDraw& draw) {
    const std::size_t m = pool.Size();
    std::vector<std::int32_t> sum(pool.Width(), 0);
    for (std::size_t j = 0; j < m; ++j)
        pool.AddTo(sum, draw.Below(static_cast<std::uint32_t>(m)));
    const double pairs = static_cast<double>(n);
    const double draws = static_cast<double>(m);
    const double spread = std::sqrt(pairs / draws);
    std::vector<double> margins(sum.size());
    for (std::size_t v = 0; v < sum.size(); ++v)
        margins[v] = std::max(0.0, pairs * mean[v] + spread * (sum[v] - draws * mean[v]));
    return pool.MarginsOf(margins);
}

// A pool of P pairings stands for every segment's partners by P / n of them, so its mean
// is off by about sqrt(n / P) replicate standard deviations.
std::optional<double> PoolStandardError(const std::vector<double>& kappas, std::size_t n,
                                        std::size_t entries) {
    if (kappas.size() < 2)
        return std::nullopt;
    double mean = 0.0;
    for (const double kappa : kappas)
        mean += kappa;
    mean /= static_cast<double>(kappas.size());
    double squares = 0.0;
    for (const double kappa : kappas)
        squares += (kappa - mean) * (kappa - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(kappas.size() - 1));
    return deviation * std::sqrt(static_cast<double>(n) / static_cast<double>(entries));
}

} // namespace

TKappaNull PermutationNull(TAnalysisState& state, TTieRule tieRule,
                           const std::optional<double>& observed, const TNullOptions& options,
                           std::size_t poolEntries) {
    TKappaNull null;
    null.Seed = options.Seed;
    null.Replicates = std::max(0, options.Replicates);
    null.Asked = null.Replicates;
    if (!state.Kept.Valid) {
        null.Reason = NullSegmentsNotKept;
        return null;
    }
    TNullAligner aligner(state, tieRule);
    const std::size_t n = aligner.Segments();
    null.Partners = aligner.Sessions() >= 2 ? "session" : "segment";
    if (n < 2) {
        null.Reason = NullFewerThanTwoSegments;
        return null;
    }
    if (null.Replicates == 0) {
        null.Reason = NoReplicates;
        return null;
    }
    const int k = state.CodeCount;
    const std::size_t replicates = static_cast<std::size_t>(null.Replicates);
    const TNullPlan plan = PlanNull(aligner.MeanCells(), n, replicates, poolEntries);
    TUnitDraw draw(options.Seed);
    null.Kappas.reserve(replicates);
    if (!plan.Pooled) {
        // Every replicate pairs every segment of observer 1 anew, in file order.
        for (std::size_t r = 0; r < replicates && !Cancelled(options.Cancel); ++r) {
            TObservedMargins margins;
            for (std::size_t i = 0; i < n; ++i)
                aligner.AddPairing(i, aligner.Partner(i, draw), margins);
            Keep(margins, k, options, null);
        }
        null.Alignments = n * replicates;
    } else {
        // A large pair: a pool of pairings made first, observer 1's segments in turn
        // (i = e mod n), or drawn at random when the pool is smaller than n.
        null.FromPool = true;
        TPairingPool pool(plan.Entries, k);
        const bool everySegment = plan.Entries >= n;
        for (std::size_t e = 0; e < plan.Entries && !Cancelled(options.Cancel); ++e) {
            const std::size_t i = everySegment ? e % n : draw.Below(static_cast<std::uint32_t>(n));
            TObservedMargins pairing;
            aligner.AddPairing(i, aligner.Partner(i, draw), pairing);
            pool.Set(e, pairing);
        }
        const std::vector<double> mean = everySegment ? std::vector<double>{} : pool.Mean();
        for (std::size_t r = 0; r < replicates && !Cancelled(options.Cancel); ++r)
            Keep(everySegment ? ReplicateFromEverySegment(pool, n, draw)
                              : ReplicateScaledFromPool(pool, mean, n, draw),
                 k, options, null);
        null.Alignments = plan.Entries;
        null.PoolStandardError = PoolStandardError(null.Kappas, n, plan.Entries);
    }
    SummariseNull(null.Kappas, observed, null);
    return null;
}

} // namespace varnik
