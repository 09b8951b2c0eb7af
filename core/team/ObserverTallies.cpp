/*
 * Reads each observer's codings, omissions and commissions out of the pairs' matrices, in which
 * index 0 stands for no code and 1 to k are the codes. For one observer the pairs are walked in
 * input order; Cell turns each matrix so that the observer's own code comes first, and Versus and
 * Coded count from that view. In every tally vector, entry 0 holds the total over the codes.
 */
#include "core/team/ObserverTallies.h"

namespace varnik {
namespace {

using TMatrix = std::vector<std::vector<std::int32_t>>;

std::vector<std::int64_t> Zeros(int k) {
    return std::vector<std::int64_t>(static_cast<std::size_t>(k) + 1, 0);
}

// Observer o's codes in a pair's matrix: its rows when it is observer 1, else its columns.
std::int64_t Cell(const TMatrix& counts, bool rows, int own, int other) {
    const auto a = static_cast<std::size_t>(rows ? own : other);
    const auto b = static_cast<std::size_t>(rows ? other : own);
    return counts[a][b];
}

// A code of this observer facing the other's 0 is a commission, and its 0 facing the other's code
// an omission: for observer 2, counts[0][3] = 5 makes 5 commissions of code 3.
TObserverVersus Versus(const TMatrix& counts, bool rows, std::size_t other, int k) {
    TObserverVersus versus{other, Zeros(k), Zeros(k)};
    for (int c = 1; c <= k; ++c) {
        const auto code = static_cast<std::size_t>(c);
        versus.Commissions[code] = Cell(counts, rows, c, 0);
        versus.Omissions[code] = Cell(counts, rows, 0, c);
        versus.Commissions[0] += versus.Commissions[code];
        versus.Omissions[0] += versus.Omissions[code];
    }
    return versus;
}

std::vector<std::int64_t> Coded(const TMatrix& counts, bool rows, int k) {
    std::vector<std::int64_t> coded = Zeros(k);
    for (int c = 1; c <= k; ++c) {
        // Starts at 0 so that events the other did not code are counted too.
        for (int other = 0; other <= k; ++other)
            coded[static_cast<std::size_t>(c)] += Cell(counts, rows, c, other);
        coded[0] += coded[static_cast<std::size_t>(c)];
    }
    return coded;
}

void AddTo(const TObserverVersus& part, TObserverVersus& sum) {
    for (std::size_t c = 0; c < sum.Omissions.size(); ++c) {
        sum.Omissions[c] += part.Omissions[c];
        sum.Commissions[c] += part.Commissions[c];
    }
}

} // namespace

std::vector<TObserverTallies> TallyObservers(const TTeamStudyInput& input, int k) {
    std::vector<TObserverTallies> tallies(input.Observers.size());
    for (std::size_t o = 0; o < tallies.size(); ++o) {
        TObserverTallies& observer = tallies[o];
        observer.Observer = o;
        observer.Coded = Zeros(k);
        observer.All = {std::nullopt, Zeros(k), Zeros(k)};
        bool counted = false;
        for (const TTeamPair& pair : input.Pairs) {
            if (pair.First != o && pair.Second != o)
                continue;
            const bool rows = pair.First == o;
            const TMatrix& counts = pair.Run.Counts;
            // The pairs repeat the same events of this observer, so summing Coded over them would
            // count each event once a pair.
            if (!counted)
                observer.Coded = Coded(counts, rows, k);
            counted = true;
            observer.Against.push_back(Versus(counts, rows, rows ? pair.Second : pair.First, k));
            AddTo(observer.Against.back(), observer.All);
        }
    }
    return tallies;
}

} // namespace varnik
