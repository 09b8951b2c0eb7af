/*
 * Builds the null distribution of the team kappa by re-pairing units at random.
 * TeamPermutationNull first turns down inputs it cannot draw from, leaving a reason, then for each
 * replicate shuffles one order per observer, sums the margins of all pairs and units into a single
 * TObservedMargins and fits one kappa to it. TPairings supplies those margins and remembers them
 * when the number of possible pairings is small enough. The draws come from one seeded stream, so
 * the order in which the observers are shuffled is part of the result.
 */
#include "core/team/TeamNull.h"

#include "core/agreement/Bootstrap.h"
#include "core/run/PermutationNull.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace varnik {
namespace {

// Beyond this many distinct pairings a cache of their margins costs more memory than the
// alignments it saves are worth.
constexpr std::size_t MaxCachedPairings = std::size_t{1} << 18;

void AddCells(const std::vector<TAgreementCell>& cells, TObservedMargins& margins) {
    for (const TAgreementCell& cell : cells) {
        const auto count = static_cast<double>(cell.Count);
        margins.Rows[static_cast<std::size_t>(cell.First)] += count;
        margins.Columns[static_cast<std::size_t>(cell.Second)] += count;
        if (cell.First != cell.Second)
            margins.OffDiagonal += count;
    }
}

void AddMargins(const TObservedMargins& part, TObservedMargins& sum) {
    for (std::size_t c = 0; c < sum.Rows.size(); ++c) {
        sum.Rows[c] += part.Rows[c];
        sum.Columns[c] += part.Columns[c];
    }
    sum.OffDiagonal += part.OffDiagonal;
}

double MeanEvents(const TAgreementRun& run, bool first) {
    double events = 0.0;
    for (const TAgreementUnit& unit : run.Units)
        events += static_cast<double>(first ? unit.Events1 : unit.Events2);
    return run.Units.empty() ? 0.0 : events / static_cast<double>(run.Units.size());
}

// Estimates the work of one replicate from the mean unit sizes, since a permutation can bring any
// two units together: 50 units averaging 4 and 6 events cost 4 * 6 * 50 = 1200 cells. The floor of
// 1 keeps pairings of empty units from counting as free.
double CellsPerReplicate(const TTeamStudyInput& input) {
    double cells = 0.0;
    for (const TTeamPair& pair : input.Pairs) {
        const double pairing =
            std::max(1.0, MeanEvents(pair.Run, true) * MeanEvents(pair.Run, false));
        cells += pairing * static_cast<double>(pair.Run.Units.size());
    }
    return cells;
}

// The margins of observer first's unit a against observer second's unit b.
class TPairings {
public:
    // p, a and b give pairs * units * units possible keys: 3 pairs of 100 units make 30000 and are
    // cached, 3 pairs of 300 make 270000, above the limit of 262144, and are not.
    TPairings(const TTeamStudyInput& input, int k, std::size_t units)
        : input_(input), k_(k), units_(units),
          cache_(input.Pairs.size() * units * units <= MaxCachedPairings) {}

    void Add(std::size_t p, std::size_t a, std::size_t b, TObservedMargins& sum) {
        const TTeamPair& pair = input_.Pairs[p];
        if (a == b) {
            const auto cells = pair.Run.CellsOf(pair.Run.Units[a]);
            AddCells({cells.begin(), cells.end()}, sum);
            return;
        }
        if (!cache_) {
            TObservedMargins margins(k_);
            AddCells(Align(pair, a, b), margins);
            AddMargins(margins, sum);
            return;
        }
        // Since a and b are below units_, no two pairings share a key: with 10 units, p = 2, a =
        // 3, b = 4 gives 234.
        const std::size_t key = (p * units_ + a) * units_ + b;
        auto found = cached_.find(key);
        if (found == cached_.end()) {
            TObservedMargins margins(k_);
            AddCells(Align(pair, a, b), margins);
            found = cached_.emplace(key, std::move(margins)).first;
        }
        AddMargins(found->second, sum);
    }

    std::size_t Alignments() const { return alignments_; }

private:
    std::vector<TAgreementCell> Align(const TTeamPair& pair, std::size_t a, std::size_t b) {
        // Cache hits and units paired with themselves do not get here, so the count is of real
        // aligner calls.
        ++alignments_;
        return input_.Align(pair.First, pair.Second, a, b);
    }

    const TTeamStudyInput& input_;
    int k_;
    std::size_t units_;
    bool cache_;
    std::unordered_map<std::size_t, TObservedMargins> cached_;
    std::size_t alignments_ = 0;
};

// A uniform permutation of 0..n-1 (Fisher and Yates), drawn from the bootstrap's stream.
void Shuffle(std::vector<std::size_t>& order, TUnitDraw& draw) {
    // Restarting from the identity makes a permutation depend on its own draws alone, not on the
    // replicate before.
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[draw.Below(static_cast<std::uint32_t>(i))]);
}

} // namespace

double TeamNullCellBudget(std::size_t pairs) {
    return NullCellBudget * static_cast<double>(std::max<std::size_t>(pairs, 1));
}

TKappaNull TeamPermutationNull(const TTeamStudyInput& input, int k,
                               const std::optional<double>& observed) {
    const TNullOptions& options = input.Null;
    TKappaNull null;
    null.Seed = options.Seed;
    null.Asked = std::max(0, options.Replicates);
    null.Partners = TeamNullPartners;
    const std::size_t units = input.Pairs.empty() ? 0 : input.Pairs.front().Run.Units.size();
    if (!input.Align) {
        null.Reason = TeamNullNoAligner;
        return null;
    }
    // A single unit has only the identity permutation, so there is nothing to re-pair; an input
    // with no pairs counts as 0 units and ends here too.
    if (units < 2) {
        null.Reason = NullFewerThanTwoSegments;
        return null;
    }
    // The whole run is costed up front, all the replicates asked for, as though nothing were
    // cached.
    if (CellsPerReplicate(input) * null.Asked > TeamNullCellBudget(input.Pairs.size())) {
        null.Reason = TeamNullOverBudget;
        return null;
    }
    TPairings pairings(input, k, units);
    TUnitDraw draw(options.Seed);
    std::vector<std::vector<std::size_t>> order(input.Observers.size(),
                                                std::vector<std::size_t>(units));
    for (int r = 0; r < null.Asked && !Cancelled(options.Cancel); ++r) {
        for (std::vector<std::size_t>& permutation : order)
            Shuffle(permutation, draw);
        TObservedMargins margins(k);
        for (std::size_t p = 0; p < input.Pairs.size(); ++p) {
            const std::vector<std::size_t>& first = order[input.Pairs[p].First];
            const std::vector<std::size_t>& second = order[input.Pairs[p].Second];
            for (std::size_t u = 0; u < units; ++u)
                pairings.Add(p, first[u], second[u], margins);
        }
        AddReplicate(margins, FitKappaToMargins(margins, k), options, null);
        // Counts finished replicates, so after a cancel it is below Asked and the summary rests on
        // those drawn.
        ++null.Replicates;
    }
    null.Alignments = pairings.Alignments();
    SummariseNull(null.Kappas, observed, null);
    return null;
}

} // namespace varnik
