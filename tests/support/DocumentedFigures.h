/*
 * Observed codes become square tables of tallies, index 0 standing for nil, and the other figures
 * are computed from such tables. Align finds the cheapest pairing of two code sequences and
 * tallies it; Fit turns a table into expected tallies, from which kappa follows. The interval
 * functions take tables or kappas recomputed from units, while FallibleCurve simulates two
 * imperfect observers and sends their codes through Align and Fit. The random parts draw from a
 * TIndexStream, so the number and order of draws are part of the result: one draw added or moved
 * changes every later figure from the same seed.
 */
#pragma once
// A second implementation of the report's figures, written from docs/report-format.md,
// docs/inference.md, docs/timed.md and docs/team.md alone: the alignment's recurrence, the
// fit, the kappas, the jackknife, Student's t, the generator's index stream, the bootstrap,
// the permutations and the quantiles. It uses nothing of core/, so a fault there cannot hide
// in the yardstick.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

namespace varnik::documented {

using TTable = std::vector<std::vector<double>>;

inline TTable ZeroTable(std::size_t size) {
    return TTable(size, std::vector<double>(size, 0.0));
}

// Loops to the size of total, so part must have at least that many rows and columns.
inline void AddInto(TTable& total, const TTable& part, double times = 1.0) {
    for (std::size_t a = 0; a < total.size(); ++a)
        for (std::size_t b = 0; b < total.size(); ++b)
            total[a][b] += times * part[a][b];
}

// The size is passed in because an empty list has no table to take it from; the sum is then all
// zeros.
inline TTable Summed(const std::vector<TTable>& parts, std::size_t size) {
    TTable total = ZeroTable(size);
    for (const TTable& part : parts)
        AddInto(total, part);
    return total;
}

// ----- the alignment (docs/timed.md, "The recurrence"; without a tolerance every diagonal is
// allowed, the segment alignment) ---------------------------------------------------------------

struct TAligned {
    TTable Tallies; // [observer 1's code][observer 2's code], nil 0
    // Counts every diagonal column, whether or not the two codes agree.
    long long Lcs = 0;
    long long Gld = 0;
    std::vector<std::pair<int, int>> Pairs; // (i, j) of the diagonal columns, from 0
};

// a, b code indexes 1..K; w[a][b] the weights; mayPair(i, j) from 0.
inline TAligned Align(const std::vector<int>& a, const std::vector<int>& b,
                      const std::vector<std::vector<long long>>& w, int tieRule,
                      const std::function<bool(int, int)>& mayPair, std::size_t size) {
    // Move 1 sets observer 1's code against nil, 2 sets observer 2's against nil, and 3 pairs
    // them. Each row is one tie rule's order of preference: among equal costs the earliest listed
    // wins, so with all three equal rule 0 pairs and rule 2 takes move 1. tieRule must be 0 to 3.
    static constexpr int orders[4][3] = {{3, 1, 2}, {3, 2, 1}, {1, 3, 2}, {2, 3, 1}};
    const std::size_t n1 = a.size(), n2 = b.size();
    // d[i][j] is the least weight of aligning the first i codes of a with the first j of b;
    // p[i][j] is the last move of that alignment.
    std::vector<std::vector<long long>> d(n1 + 1, std::vector<long long>(n2 + 1, 0));
    std::vector<std::vector<int>> p(n1 + 1, std::vector<int>(n2 + 1, 0));
    for (std::size_t i = 1; i <= n1; ++i) {
        d[i][0] = d[i - 1][0] + w[a[i - 1]][0];
        p[i][0] = 1;
    }
    for (std::size_t j = 1; j <= n2; ++j) {
        d[0][j] = d[0][j - 1] + w[0][b[j - 1]];
        p[0][j] = 2;
    }
    for (std::size_t i = 1; i <= n1; ++i) {
        for (std::size_t j = 1; j <= n2; ++j) {
            const bool diagonal = mayPair(static_cast<int>(i - 1), static_cast<int>(j - 1));
            // The index is the move number, and slot 0 is never read. A forbidden diagonal's 0 is
            // only a filler: the loop below must skip it, or it could pass for the cheapest move.
            long long cost[4] = {0, d[i - 1][j] + w[a[i - 1]][0], d[i][j - 1] + w[0][b[j - 1]],
                                 diagonal ? d[i - 1][j - 1] + w[a[i - 1]][b[j - 1]] : 0};
            int best = 0;
            for (const int move : orders[tieRule]) {
                if (move == 3 && !diagonal)
                    continue;
                // The strict comparison is what makes the order of the tie rule count. Moves 1 and
                // 2 are always allowed, so best cannot stay 0.
                if (best == 0 || cost[move] < cost[best])
                    best = move;
            }
            d[i][j] = cost[best];
            p[i][j] = best;
        }
    }
    TAligned result;
    result.Tallies = ZeroTable(size);
    result.Gld = d[n1][n2];
    // Walks back from the far corner. The borders hold only move 1 (j = 0) or move 2 (i = 0), so
    // neither index drops below 0 and the walk ends at the origin.
    for (std::size_t i = n1, j = n2; i > 0 || j > 0;) {
        const int move = p[i][j];
        if (move == 3) {
            result.Tallies[a[i - 1]][b[j - 1]] += 1;
            result.Pairs.emplace_back(static_cast<int>(i - 1), static_cast<int>(j - 1));
            ++result.Lcs;
            --i;
            --j;
        } else if (move == 1) {
            result.Tallies[a[i - 1]][0] += 1;
            --i;
        } else {
            result.Tallies[0][b[j - 1]] += 1;
            --j;
        }
    }
    // The walk met the pairs last to first.
    std::reverse(result.Pairs.begin(), result.Pairs.end());
    return result;
}

// ----- the fit and the kappas (docs/report-format.md, "The numbers") ----------------------------

struct TFit {
    double N = 0, So = 0, Se = 0, Pe = 0, Agreements = 0;
    int Iterations = 0;
    // Exact zero is meant. If both observers used one code only, say 10 agreements on code 1, the
    // fit moves all 10 to the diagonal, Se is 0 and kappa would be 0/0.
    bool Defined() const { return Se != 0.0; }
    double Kappa() const { return 1.0 - So / Se; }
};

inline double Total(const TTable& o) {
    double n = 0;
    for (const auto& row : o)
        for (const double x : row)
            n += x;
    return n;
}

struct TMargins {
    std::vector<double> Rows, Columns; // nil first
};

inline TMargins MarginsOf(const TTable& o) {
    TMargins margins{std::vector<double>(o.size(), 0.0), std::vector<double>(o.size(), 0.0)};
    for (std::size_t a = 0; a < o.size(); ++a)
        for (std::size_t b = 0; b < o.size(); ++b) {
            margins.Rows[a] += o[a][b];
            margins.Columns[b] += o[a][b];
        }
    return margins;
}

inline TFit Fit(const TTable& o, double tolerance = 0.01, int cap = 22) {
    const std::size_t size = o.size();
    const auto [rows, columns] = MarginsOf(o);
    TTable e(size, std::vector<double>(size, 1.0));
    // Nil against nil cannot be observed, so its expected tally starts at 0 and the scaling leaves
    // it there.
    e[0][0] = 0.0;
    TFit fit;
    fit.N = Total(o);
    for (bool again = true; again;) {
        ++fit.Iterations;
        const TTable before = e;
        // Pass 0 scales the columns to their observed totals, pass 1 the rows. Rows come last, so
        // they match closely while the columns may still be slightly off when the loop stops.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<double> totals(size, 0.0);
            for (std::size_t a = 0; a < size; ++a)
                for (std::size_t b = 0; b < size; ++b)
                    totals[pass == 0 ? b : a] += e[a][b];
            for (std::size_t a = 0; a < size; ++a)
                for (std::size_t b = 0; b < size; ++b) {
                    const std::size_t line = pass == 0 ? b : a;
                    const double wanted = pass == 0 ? columns[b] : rows[a];
                    // A line whose cells have all become 0 is left alone; scaling it would divide
                    // by zero.
                    if ((a != 0 || b != 0) && totals[line] != 0.0)
                        e[a][b] *= wanted / totals[line];
                }
        }
        bool moved = false;
        for (std::size_t a = 0; a < size; ++a)
            for (std::size_t b = 0; b < size; ++b)
                moved = moved || std::fabs(e[a][b] - before[a][b]) > tolerance;
        // The cap ends a slow fit even while cells still move by more than the tolerance.
        again = moved && fit.Iterations < cap;
    }
    double diagonal = 0;
    for (std::size_t a = 0; a < size; ++a)
        for (std::size_t b = 0; b < size; ++b) {
            if (a == b) {
                diagonal += e[a][b];
                if (a != 0)
                    fit.Agreements += o[a][b];
            } else {
                fit.Se += e[a][b];
                fit.So += o[a][b];
            }
        }
    // For an empty table this is 0/0, but Se is then 0 as well, so Defined() is already false.
    fit.Pe = diagonal / fit.N;
    return fit;
}

// The tolerance scales with the total, so large and small tables converge to the same relative
// precision; 1000 tallies give 1e-9.
inline TFit ConvergedFit(const TTable& o) {
    return Fit(o, 1e-12 * Total(o), 20000);
}

inline std::optional<double> KappaOf(const TTable& o) {
    const TFit fit = Fit(o);
    if (!fit.Defined())
        return std::nullopt;
    return fit.Kappa();
}

// Cohen's kappa of the codes 1..K (nil row and column left out).
inline std::optional<double> CohenPaired(const TTable& o) {
    double n = 0, d = 0, chance = 0;
    for (std::size_t k = 1; k < o.size(); ++k) {
        double r = 0, c = 0;
        for (std::size_t x = 1; x < o.size(); ++x) {
            r += o[k][x];
            c += o[x][k];
            n += o[k][x];
        }
        d += o[k][k];
        chance += r * c;
    }
    if (n * n - chance == 0.0)
        return std::nullopt;
    // Both parts are multiplied by n squared, so the counts need no division before this. Rows {4,
    // 1} and {1, 4} give n = 10, d = 8, chance = 50 and kappa (80 - 50) / (100 - 50) = 0.6.
    return (n * d - chance) / (n * n - chance);
}

// ----- the jackknife and Student's t (docs/inference.md, "Which interval") ----------------------

inline double JackknifeSe(const std::vector<double>& values) {
    const double n = static_cast<double>(values.size());
    double mean = 0, squares = 0;
    for (const double v : values)
        mean += v / n;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    // Left-out values differ little from one another, hence the factor (n - 1)/n rather than a
    // division by n - 1. For 0.4, 0.5, 0.6 the squares sum to 0.02 and the result is about 0.115.
    return std::sqrt((n - 1.0) / n * squares);
}

// P(|T| < t) as a function of theta = arctan(t / sqrt(nu)) (Abramowitz and Stegun 26.7.3-4).
inline double TwoSidedT(double theta, int nu) {
    const double c2 = std::cos(theta) * std::cos(theta);
    double sum = 1.0, term = 1.0;
    if (nu % 2 == 1) {
        // One degree of freedom has no sine term, so the formula below, which starts its sum at 1,
        // holds only from nu = 3.
        if (nu == 1)
            return 2.0 * theta / M_PI;
        for (int k = 2; k <= nu - 3; k += 2) {
            term *= c2 * k / (k + 1.0);
            sum += term;
        }
        return 2.0 / M_PI * (theta + std::sin(theta) * std::cos(theta) * sum);
    }
    for (int k = 1; k <= nu - 3; k += 2) {
        term *= c2 * k / (k + 1.0);
        sum += term;
    }
    return std::sin(theta) * sum;
}

// The (1 + level)/2 quantile of t on nu degrees of freedom, by bisection on theta.
inline double TQuantile(double level, int nu) {
    // Theta keeps the search finite: t from 0 to infinity becomes 0 to pi/2.
    double low = 0.0, high = M_PI / 2;
    for (;;) {
        const double middle = (low + high) / 2;
        // Stops once no double lies between the two ends, so no tolerance is needed.
        if (middle <= low || middle >= high)
            break;
        (TwoSidedT(middle, nu) < level ? low : high) = middle;
    }
    return std::tan((low + high) / 2) * std::sqrt(static_cast<double>(nu));
}

struct TInterval {
    std::optional<double> Low, High;
};

inline TInterval JackknifeT(double estimate, const std::vector<double>& leftOut, double level,
                            bool kappa = true) {
    // One degree of freedom fewer than there are left-out values, so at least two are needed.
    const double half =
        TQuantile(level, static_cast<int>(leftOut.size()) - 1) * JackknifeSe(leftOut);
    const double high = estimate + half;
    // Kappa cannot exceed 1, so its upper end is cut there; the lower end is left as computed.
    return {estimate - half, kappa ? std::min(1.0, high) : high};
}

// ----- the generator's indexes (docs/report-format.md, "The interval") -------------------------

class TIndexStream {
public:
    explicit TIndexStream(std::uint64_t seed) : engine_(seed) {}

    std::uint32_t Below(std::uint32_t n) {
        // Products with a low half under this threshold are redrawn, which leaves each index
        // equally many words. For n = 3 the threshold is 1 and only word 0 is rejected; for a
        // power of two it is 0. n must not be 0.
        const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n; // 2^32 mod n
        for (;;) {
            const std::uint64_t product = static_cast<std::uint64_t>(Word()) * n;
            if (static_cast<std::uint32_t>(product) >= threshold)
                return static_cast<std::uint32_t>(product >> 32);
        }
    }

private:
    std::uint32_t Word() {
        // Each 64-bit output serves two words, high half first. The low half waits across calls to
        // Below, so a copied stream would repeat draws instead of continuing.
        if (!low_) {
            const std::uint64_t output = engine_();
            low_ = static_cast<std::uint32_t>(output);
            return static_cast<std::uint32_t>(output >> 32);
        }
        const std::uint32_t word = *low_;
        low_.reset();
        return word;
    }

    std::mt19937_64 engine_;
    std::optional<std::uint32_t> low_;
};

// Type 7 (Hyndman and Fan 1996).
inline double Quantile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // For 1, 2, 3, 4 and p = 0.25, h is 0.75, so the result lies three quarters of the way from
    // the first value to the second: 1.75. values must not be empty.
    const double h = (static_cast<double>(values.size()) - 1.0) * p;
    const std::size_t k = static_cast<std::size_t>(std::floor(h));
    // At p = 1 there is no next value to interpolate towards.
    if (k + 1 >= values.size())
        return values[k];
    return values[k] + (h - std::floor(h)) * (values[k + 1] - values[k]);
}

struct TBootstrap {
    std::vector<double> Kappas;
    int Undefined = 0;
};

// B replicates, each n unit indexes, the units' tables summed and fitted by kappaOf.
inline TBootstrap
PercentileBootstrap(const std::vector<TTable>& units, int replicates, std::uint64_t seed,
                    const std::function<std::optional<double>(const TTable&)>& kappaOf) {
    // One stream runs through all replicates. An undefined replicate is counted, not redrawn, so
    // Kappas can hold fewer than the number asked for.
    TIndexStream stream(seed);
    TBootstrap result;
    const std::size_t size = units.front().size();
    for (int r = 0; r < replicates; ++r) {
        TTable sum = ZeroTable(size);
        for (std::size_t u = 0; u < units.size(); ++u)
            AddInto(sum, units[stream.Below(static_cast<std::uint32_t>(units.size()))]);
        if (const auto kappa = kappaOf(sum))
            result.Kappas.push_back(*kappa);
        else
            ++result.Undefined;
    }
    return result;
}

// Fisher-Yates from the last place down, on the identity.
inline std::vector<int> Permutation(TIndexStream& stream, int n) {
    std::vector<int> places(static_cast<std::size_t>(n));
    std::iota(places.begin(), places.end(), 0);
    // The draw includes place i itself, so a value may stay put. n = 3 draws below 3, then below
    // 2.
    for (int i = n - 1; i >= 1; --i)
        std::swap(places[static_cast<std::size_t>(i)],
                  places[stream.Below(static_cast<std::uint32_t>(i + 1))]);
    return places;
}

// ----- the fallible-observer benchmark (docs/report-format.md) ---------------------------------

struct TFallibleUnit {
    long long Events = 0; // both observers'
    long long Span = 0;   // microseconds; 0 for an event file's unit
};

struct TFallibleCurve {
    int Replicates = 0;
    std::vector<std::optional<double>> MeanKappas; // accuracy 0.50, 0.55, ..., 1.00
};

// Each observer reports a true event with probability (20 + m)/40, so n true events yield n(20 +
// m)/20 reports in all. This inverts that, rounded to nearest: 30 reports at m = 10 give 20 true
// events.
inline long long TrueEvents(long long events, int m) {
    return (20 * events + (20 + m) / 2) / (20 + m);
}

inline TFallibleCurve FallibleCurve(const std::vector<TFallibleUnit>& units,
                                    std::vector<long long> frequencies, // [0] unused
                                    const std::vector<std::vector<long long>>& w, int tieRule,
                                    long long tolerance, std::uint64_t seed) {
    long long total = 0;
    for (std::size_t k = 1; k < frequencies.size(); ++k)
        total += frequencies[k];
    // Scales large counts down so that their total fits the 32-bit draw; a code that occurred
    // keeps at least 1 and can still be drawn.
    if (total > (1LL << 30))
        for (std::size_t k = 1; k < frequencies.size(); ++k)
            if (frequencies[k] > 0)
                frequencies[k] = std::max(1LL, frequencies[k] / (total / (1LL << 30) + 1));
    // Summed again because the scaling truncates; draws must cover exactly the counts in use.
    total = std::accumulate(frequencies.begin() + 1, frequencies.end(), 0LL);
    // Estimates the alignment work of one replicate at m = 10, where true events are most
    // numerous. With 100 events, a span of 100 s and a tolerance of 1 s, each event meets about 3
    // others, giving 300 cells rather than 10000.
    long long cells = 0;
    for (const TFallibleUnit& unit : units) {
        const long long n = TrueEvents(unit.Events, 10);
        cells +=
            n *
            (tolerance == 0 || unit.Span == 0 ? n : std::min(n, 1 + 2 * n * tolerance / unit.Span));
    }
    TFallibleCurve curve;
    // Shares about 50 million cells among the 11 accuracies, within 1 to 200 replicates: 100000
    // cells allow 45.
    curve.Replicates = static_cast<int>(std::min(200LL, std::max(1LL, 50000000 / (11 * cells))));
    TIndexStream stream(seed);
    const auto drawCode = [&] {
        const long long x = stream.Below(static_cast<std::uint32_t>(total));
        long long sum = 0;
        // Takes the first code whose running sum exceeds x. Frequencies 3, 0, 2 give code 1 for x
        // = 0 to 2 and code 3 for 3 and 4. The sum reaches total, which is above x, so the loop
        // ends.
        for (std::size_t k = 1;; ++k)
            if ((sum += frequencies[k]) > x)
                return static_cast<int>(k);
    };
    const std::size_t size = frequencies.size();
    for (int m = 10; m <= 20; ++m) {
        double sum = 0;
        int defined = 0;
        for (int r = 0; r < curve.Replicates; ++r) {
            TTable tallies = ZeroTable(size);
            for (const TFallibleUnit& unit : units) {
                const long long n = TrueEvents(unit.Events, m);
                std::vector<int> codes[2];
                std::vector<long long> onsets[2];
                for (long long e = 0; e < n; ++e) {
                    const int truth = drawCode();
                    // Spreads the events evenly over the span. A span of 0 puts them all at 0,
                    // where every pair is within the tolerance.
                    const long long onset = unit.Span * e / n;
                    for (int o = 0; o < 2; ++o) {
                        // Of 40 outcomes, the first 2m report the true code, the next 20 - m a
                        // wrong one, and the rest miss the event. At m = 10 these are 0 to 19, 20
                        // to 29 and 30 to 39; at m = 20 every report is right.
                        const std::uint32_t u = stream.Below(40);
                        int code = truth;
                        if (u >= static_cast<std::uint32_t>(2 * m + 20 - m))
                            continue;
                        if (u >= static_cast<std::uint32_t>(2 * m)) {
                            // With a single code in use there is no wrong one to draw and the loop
                            // below would never end, so the event is missed instead.
                            if (frequencies[static_cast<std::size_t>(truth)] == total)
                                continue;
                            while (code == truth)
                                code = drawCode();
                        }
                        codes[o].push_back(code);
                        onsets[o].push_back(onset);
                    }
                }
                // Units are aligned separately, so no pair crosses from one to another; only their
                // tallies are pooled for the fit.
                AddInto(tallies,
                        Align(
                            codes[0], codes[1], w, tieRule,
                            [&](int i, int j) {
                                return std::llabs(onsets[0][static_cast<std::size_t>(i)] -
                                                  onsets[1][static_cast<std::size_t>(j)]) <=
                                       tolerance;
                            },
                            size)
                            .Tallies);
            }
            const TFit fit = Fit(tallies);
            if (fit.Defined()) {
                sum += fit.Kappa();
                ++defined;
            }
        }
        // Averages the defined replicates only, and adds an entry even when there are none, so
        // positions keep matching the accuracies.
        curve.MeanKappas.push_back(defined > 0 ? std::optional(sum / defined) : std::nullopt);
    }
    return curve;
}

} // namespace varnik::documented
