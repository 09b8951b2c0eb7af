#pragma once
// A percentile bootstrap interval around the alignment kappa: the run's units (segment pairs,
// or whole sessions) are drawn with replacement, as many as there are, their tallies summed
// and the kappa fitted as the kappa line fits it; B replicates give the interval. The same
// units, options and seed give the same interval on every machine: the generator is
// std::mt19937_64, whose output the C++ standard fixes, and indexes are drawn from it
// without the library's distributions.

#include "core/agreement/AgreementRun.h"
#include "core/agreement/RunResult.h"
#include "core/base/Limits.h"

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace varnik {

// The units to draw, each a list of sparse tally cells (Cell = a * CellsPerRow + b).
struct TBootstrapUnits {
    int CellsPerRow = MaxCodes + 1; // an event file's codes, or a table's of any size
    std::vector<std::uint32_t> Cells;
    std::vector<std::uint32_t> Counts;    // same length as Cells
    std::vector<std::uint32_t> UnitBegin; // unit u's cells are [UnitBegin[u], UnitBegin[u + 1])

    std::size_t Size() const { return UnitBegin.empty() ? 0 : UnitBegin.size() - 1; }
};

// One unit per unit of the run: a segment pair, or a timed session.
TBootstrapUnits UnitsBySegment(const TAgreementRun& run);
// One unit per session: its segment pairs' tallies summed.
TBootstrapUnits UnitsBySession(const TAgreementRun& run);
// The same over a classic run's compact results.
TBootstrapUnits UnitsBySegment(const TRunResult& run);
TBootstrapUnits UnitsBySession(const TRunResult& run);
// One unit per matrix [0..k][0..k] (e.g. one per file pair of a batch).
TBootstrapUnits UnitsFromMatrices(const std::vector<TCountMatrix>& matrices, int k);

struct TBootstrapOptions {
    int Replicates = 2000; // B; 0 turns the interval off
    double Level = 0.95;   // the interval's coverage, between 0 and 1
    std::uint64_t Seed = 1;
    bool KeepReplicates = false; // keep the defined replicates' kappas, sorted
    // Checked before every replicate: once set, the replicates stop and the interval returned
    // is incomplete, for the caller that set it to throw away.
    const std::atomic<bool>* Cancel = nullptr;
};

inline bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// How an interval was made: the percentile bootstrap here, or the jackknife-t over the same
// units (KappaInterval.h).
enum class TIntervalMethod { PercentileBootstrap, JackknifeT };

struct TKappaInterval {
    TIntervalMethod Method = TIntervalMethod::PercentileBootstrap;
    bool Defined = false;
    std::string Reason; // why not Defined
    double Low = 0.0;
    double High = 0.0;
    double Level = 0.95;
    int Replicates = 0; // B, replicates drawn (0 for the jackknife-t)
    int Undefined = 0;  // replicates whose kappa was 0/0, left out of the percentiles
    std::uint64_t Seed = 1;
    std::size_t Units = 0;      // units there were to draw
    std::vector<double> Sorted; // the defined replicates' kappas, when asked to keep them
};

// Below this many units a percentile interval is coarse and too narrow (the replicates can
// only take the few values that few units allow): the reports give the jackknife-t instead.
inline constexpr std::size_t FewUnits = 40;

// Reasons an interval is undefined.
inline constexpr const char* FewerThanTwoUnits = "fewer than 2 units";
inline constexpr const char* EveryReplicateUndefined = "every replicate undefined";
inline constexpr const char* NoReplicates = "no replicates";

// The percentiles (1 - Level) / 2 and (1 + Level) / 2 of the defined replicates' kappas, by
// linear interpolation between order statistics (Hyndman and Fan's type 7, R's default).
// k is the run's code count. Throws RangeError for k outside the units' codes.
TKappaInterval BootstrapKappa(const TBootstrapUnits& units, int k,
                              const TBootstrapOptions& options);

// The p-quantile of sorted values (at least one) by type 7: h = (m - 1) p, linear between
// the order statistics floor(h) and floor(h) + 1.
double SortedPercentile(const std::vector<double>& sorted, double p);

// The index stream of the bootstrap, for its tests: uniform on 0..n-1 by multiply-shift with
// rejection (Lemire) on 32-bit words, two per output of the generator, high half first.
class TUnitDraw {
public:
    explicit TUnitDraw(std::uint64_t seed) : engine_(seed) {}

    // n >= 1. Inline: a replicate draws as many indexes as there are units.
    std::uint32_t Below(std::uint32_t n) {
        std::uint64_t product = std::uint64_t{NextWord()} * n;
        std::uint32_t low = static_cast<std::uint32_t>(product);
        if (low < n) {
            // Words whose low part falls below 2^32 mod n would make small indexes likelier.
            const std::uint32_t threshold = (0u - n) % n;
            while (low < threshold) {
                product = std::uint64_t{NextWord()} * n;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }

private:
    std::uint32_t NextWord() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const std::uint64_t output = engine_();
        spare_ = static_cast<std::uint32_t>(output);
        hasSpare_ = true;
        return static_cast<std::uint32_t>(output >> 32);
    }

    std::mt19937_64 engine_;
    std::uint32_t spare_ = 0;
    bool hasSpare_ = false;
};

} // namespace varnik
