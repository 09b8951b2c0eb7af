// Every number of report.json rebuilt by the second implementation of
// tests/support/DocumentedFigures.h, from the event files the test writes and the options it
// gives: a pair of 40 sessions (the percentile bootstrap, the permutation null), timed studies of
// 5 and 40 sessions (the jackknife-t and the bootstrap, the enumerated and the permutation null,
// the onsets, the scan, the time-unit kappa) and a team of three (its `team` section and its
// summed figures). Each check records the key it rebuilt; a walk over report.json then fails on
// any number no check rebuilt, so a key added later without its rebuild fails here.

#include "tests/support/CliRun.h"
#include "tests/support/DocumentedFigures.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace varnik {
namespace {

using documented::TTable;
using testing_support::ReadText;
using testing_support::RunCliCaptured;

// Checks report.json's numbers against the rebuilt ones and remembers which it checked.
class TRebuild {
public:
    // Takes the parsed report over by value, so the checks run on this copy and later writes to
    // the report folder cannot disturb them.
    explicit TRebuild(json report) : report_(std::move(report)) {}

    // Lets a check read inputs that are echoed in the report, such as the weights. Reading a value
    // this way does not mark it as rebuilt.
    const json& Report() const { return report_; }

    // An empty expected value means the report must hold null there. A missing key makes at()
    // throw, which fails the test at that point.
    void Number(const std::string& pointer, std::optional<double> expected) {
        // Recorded before the comparison, so a number that turns out wrong is reported once as
        // wrong and not a second time by the final walk as never rebuilt.
        checked_.insert(pointer);
        const json& value = report_.at(json::json_pointer(pointer));
        if (!expected) {
            EXPECT_TRUE(value.is_null()) << pointer << " is " << value;
            return;
        }
        // ASSERT leaves just this function: the caller goes on with its next key. Without the
        // stop, get<double>() would throw on a string or a null.
        ASSERT_TRUE(value.is_number()) << pointer << " is " << value << ", rebuilt " << *expected;
        // Absolute near zero, relative for large values: a kappa of 0.5 may differ by 1e-12, a
        // count of 4000 by 4e-9. That leaves room for sums taken in another order, but not for a
        // different formula.
        const double tolerance = 1e-12 * std::max(1.0, std::fabs(*expected));
        EXPECT_NEAR(*expected, value.get<double>(), tolerance) << pointer;
    }

    // For texts and flags, where no rounding can arise and equality is meant literally.
    void Exact(const std::string& pointer, const json& expected) {
        checked_.insert(pointer);
        EXPECT_EQ(expected, report_.at(json::json_pointer(pointer))) << pointer;
    }

    // Every number under root that no check rebuilt.
    void ExpectEveryNumberRebuilt(const std::string& root = "") const {
        // flatten() yields one entry per leaf, keyed by its JSON pointer, which is the same
        // spelling the checks record. A check must therefore write its pointer exactly so, with
        // array positions as plain numbers: /codes/0/omissions.
        const json flat = report_.flatten();
        for (const auto& [pointer, value] : flat.items()) {
            // Texts, flags and nulls are passed over. rfind with position 0 tests for a prefix,
            // and the default empty root is a prefix of any pointer, so it covers the whole
            // report.
            if (!value.is_number() || pointer.rfind(root, 0) != 0)
                continue;
            EXPECT_TRUE(checked_.count(pointer)) << "not rebuilt: " << pointer << " = " << value;
        }
    }

private:
    json report_;
    std::set<std::string> checked_;
};

// ----- the figures of one agreement matrix ----------------------------------------------------

// n, agreements, SO, SE, p_o, p_e, kappa, iterations and Cohen's kappa of paired events.
void CheckFit(TRebuild& r, const std::string& at, const TTable& o, bool converged) {
    // The table holds observer 1 in the rows and observer 2 in the columns, with index 0 for
    // "nothing aligned". An empty `at` puts the keys at the top level of the report.
    const documented::TFit fit = documented::Fit(o);
    r.Number(at + "/n", fit.N);
    r.Number(at + "/agreements", fit.Agreements);
    r.Number(at + "/observed_disagreements", fit.So);
    r.Number(at + "/expected_disagreements", fit.Se);
    // Derived from the disagreements instead of the agreements: with n = 50 and 10 observed
    // disagreements it is 1 - 10/50 = 0.8.
    r.Number(at + "/p_o", 1.0 - fit.So / fit.N);
    r.Number(at + "/p_e", fit.Pe);
    r.Number(at + "/kappa", documented::KappaOf(o));
    r.Number(at + "/iterations", fit.Iterations);
    r.Number(at + "/cohen_kappa_paired", documented::CohenPaired(o));
    if (!converged)
        return;
    // A second fit, run to convergence, with its own expected disagreements and iteration count.
    // Callers pass false for blocks where these three keys are not rebuilt, as for the agreement
    // of a single timed session.
    const documented::TFit full = documented::ConvergedFit(o);
    r.Number(at + "/kappa_converged", full.Kappa());
    r.Number(at + "/expected_disagreements_converged", full.Se);
    r.Number(at + "/iterations_converged", full.Iterations);
}

// codes[] and all: margins, diagonal, omissions, commissions, confusions, specific agreement.
void CheckCodes(TRebuild& r, const std::string& at, const TTable& o) {
    const std::size_t size = o.size();
    std::vector<double> all(8, 0.0);
    // Writes one row of figures. The order of the keys is the order of the slots in f, so a new
    // key needs its slot at the same position in the loops below.
    const auto row = [&](const std::string& where, const std::vector<double>& f) {
        const char* keys[] = {"observer1",   "observer2",        "agreements",         "omissions",
                              "commissions", "confusions_given", "confusions_received"};
        for (int k = 0; k < 7; ++k)
            r.Number(where + "/" + keys[k], f[static_cast<std::size_t>(k)]);
        // Null when neither observer used the code, which would divide by zero. With 10 and 8 uses
        // and 6 agreements it is 12/18, about 0.667.
        r.Number(where + "/specific_agreement",
                 f[0] + f[1] == 0 ? std::nullopt : std::optional(2 * f[2] / (f[0] + f[1])));
    };
    // Starts at 1 because index 0 stands for no event and has no entry of its own in codes[].
    // Hence table index k is reported at position k - 1.
    for (std::size_t k = 1; k < size; ++k) {
        std::vector<double> f(7, 0.0);
        for (std::size_t x = 0; x < size; ++x) {
            f[0] += o[k][x];
            f[1] += o[x][k];
            // Leaves out the diagonal, which is agreement, and index 0, which is an omission or a
            // commission. So observer 1's uses of a code split exactly into agreements, omissions
            // and confusions given, and observer 2's into agreements, commissions and confusions
            // received.
            if (x != k && x != 0) {
                f[5] += o[k][x];
                f[6] += o[x][k];
            }
        }
        f[2] = o[k][k];
        // Observer 1 coded k and observer 2 has nothing aligned with it; the next line is the
        // reverse case. Observer 1 is thus the reference for both words.
        f[3] = o[k][0];
        f[4] = o[0][k];
        row(at + "/codes/" + std::to_string(k - 1), f);
        for (int i = 0; i < 7; ++i)
            all[static_cast<std::size_t>(i)] += f[static_cast<std::size_t>(i)];
    }
    row(at + "/all", all);
}

// kappa_context: D_max, kappa_max, events, P, proportion paired, paired agreement.
void CheckContext(TRebuild& r, const TTable& o) {
    const std::size_t size = o.size();
    const auto [rows, columns] = documented::MarginsOf(o);
    const documented::TFit fit = documented::Fit(o);
    // An event without a partner sits in row 0 or column 0, so removing both margins leaves the
    // aligned pairs. With n = 50, 4 events in row 0 and 6 in column 0, 40 columns are paired.
    const double paired = fit.N - rows[0] - columns[0];
    double least = 0;
    for (std::size_t k = 1; k < size; ++k)
        least += std::min(rows[k], columns[k]);
    // The shared uses of a code can exceed the pairs there are: if both observers coded A ten
    // times and no event was aligned, `least` is 10 but `paired` is 0. The cap keeps the maximum
    // within the pairing that was found.
    const double dMax = std::min(least, paired);
    // A paired column holds two events and an unpaired one holds one. In the example of 50 columns
    // with 4 and 6 unpaired that makes 90 events, of which 80, about 0.889, are paired.
    const double events = 2 * fit.N - rows[0] - columns[0];
    const std::string at = "/kappa_context";
    r.Number(at + "/agreements_maximum", dMax);
    r.Number(at + "/kappa_maximum",
             fit.Se == 0 ? std::nullopt : std::optional(1 - (fit.N - dMax) / fit.Se));
    r.Number(at + "/events", events);
    r.Number(at + "/paired_columns", paired);
    r.Number(at + "/proportion_paired",
             events == 0 ? std::nullopt : std::optional(2 * paired / events));
    r.Number(at + "/paired_agreement",
             paired == 0 ? std::nullopt : std::optional(fit.Agreements / paired));
}

// Covers the nil row and column too, cell [0][0] included, since the report holds a number for
// each cell.
void CheckMatrix(TRebuild& r, const TTable& o) {
    for (std::size_t a = 0; a < o.size(); ++a)
        for (std::size_t b = 0; b < o.size(); ++b)
            r.Number("/matrix/counts/" + std::to_string(a) + "/" + std::to_string(b), o[a][b]);
}

// ----- the interval, the standard error and the null -------------------------------------------

struct TOptions {
    // The defaults double as expectations: a test that leaves --confidence or --null off its
    // command line still expects 0.95 and 200 in the report. Tests fill this struct by position,
    // so the order of the fields must stay.
    int Bootstrap = 2000;
    double Level = 0.95;
    std::uint64_t Seed = 1;
    int Null = 200;
};

using TKappaOf = std::function<std::optional<double>(const TTable&)>;

// Leave-one-out values: the total is summed once and each unit subtracted from a copy of it. The
// result has one value per unit, in the order of the units. It needs at least one unit, and
// value() throws if a remainder has no defined kappa, which fails the test.
std::vector<double> LeftOut(const std::vector<TTable>& units, const TKappaOf& kappaOf) {
    const TTable total = documented::Summed(units, units.front().size());
    std::vector<double> kappas;
    for (const TTable& unit : units) {
        TTable rest = total;
        documented::AddInto(rest, unit, -1.0);
        kappas.push_back(kappaOf(rest).value());
    }
    return kappas;
}

// ci: the jackknife-t below 40 units, else the percentile bootstrap of the units.
void CheckInterval(TRebuild& r, const std::string& at, const std::vector<TTable>& units,
                   const TOptions& options, const TKappaOf& kappaOf) {
    // kappaOf is applied to the total, to the leave-one-out remainders and to the bootstrap
    // samples alike, so the same check serves the event kappa and the tick kappa.
    const TTable total = documented::Summed(units, units.front().size());
    r.Number(at + "/level", options.Level);
    r.Number(at + "/seed", static_cast<double>(options.Seed));
    r.Number(at + "/units", static_cast<double>(units.size()));
    r.Exact(at + "/method", units.size() < 40 ? "jackknife-t" : "percentile bootstrap");
    // The threshold lies between the two sizes the tests use: 5 units take this branch, 40 and 80
    // the bootstrap below. A jackknife draws nothing, so its replicates and undefined counts are
    // 0, while the seed is still echoed.
    if (units.size() < 40) {
        const documented::TInterval ci =
            documented::JackknifeT(kappaOf(total).value(), LeftOut(units, kappaOf), options.Level);
        r.Number(at + "/low", ci.Low);
        r.Number(at + "/high", ci.High);
        r.Number(at + "/replicates", 0);
        r.Number(at + "/undefined", 0);
        return;
    }
    const documented::TBootstrap bootstrap =
        documented::PercentileBootstrap(units, options.Bootstrap, options.Seed, kappaOf);
    // The tails are split evenly: level 0.9 reads the quantiles at 0.05 and 0.95, level 0.95 those
    // at 0.025 and 0.975.
    r.Number(at + "/low", documented::Quantile(bootstrap.Kappas, (1 - options.Level) / 2));
    r.Number(at + "/high", documented::Quantile(bootstrap.Kappas, (1 + options.Level) / 2));
    // The number of samples asked for is reported, whether or not each gave a kappa; samples
    // without one are counted under `undefined`.
    r.Number(at + "/replicates", options.Bootstrap);
    r.Number(at + "/undefined", bootstrap.Undefined);
}

// The standard error comes from the jackknife at any number of units, also at 40 and more, where
// the interval itself is bootstrapped.
void CheckStandardError(TRebuild& r, const std::vector<TTable>& units) {
    r.Number("/kappa_standard_error", documented::JackknifeSe(LeftOut(units, documented::KappaOf)));
    r.Number("/kappa_standard_error_units/count", static_cast<double>(units.size()));
}

// What a null simulation hands to CheckNull. Kappas has one entry per replicate, empty where kappa
// is undefined; Alignments counts the distinct pairings that were aligned; Exact tells an
// enumeration of the arrangements from random draws.
struct TNullDraws {
    std::vector<std::optional<double>> Kappas;
    std::size_t Alignments = 0;
    bool Exact = false;
};

// mean, percentile95, at_or_above, p (exact or permutation), the rescaled kappa.
void CheckNull(TRebuild& r, const std::string& at, double kappa, const TNullDraws& draws,
               const TOptions& options) {
    // The mean, the percentile and the p value rest on the defined kappas alone, while
    // `replicates` counts the undefined ones as well. At least one must be defined, since the mean
    // divides by their number.
    std::vector<double> defined;
    for (const auto& k : draws.Kappas)
        if (k)
            defined.push_back(*k);
    double mean = 0;
    for (const double k : defined)
        mean += k;
    mean /= static_cast<double>(defined.size());
    // Ties count as reaching the observed kappa, which makes the p value larger, not smaller.
    const double above = static_cast<double>(
        std::count_if(defined.begin(), defined.end(), [kappa](double k) { return k >= kappa; }));
    r.Number(at + "/replicates", static_cast<double>(draws.Kappas.size()));
    // The number requested, which differs from `replicates` when the arrangements were enumerated:
    // 5 units give 119 replicates for 200 asked.
    r.Number(at + "/asked", options.Null);
    r.Number(at + "/undefined", static_cast<double>(draws.Kappas.size() - defined.size()));
    r.Number(at + "/seed", static_cast<double>(options.Seed));
    r.Number(at + "/alignments", static_cast<double>(draws.Alignments));
    r.Number(at + "/mean", mean);
    r.Number(at + "/percentile95", documented::Quantile(defined, 0.95));
    r.Number(at + "/at_or_above", above);
    // The added 1 stands for the observed arrangement. With 5 units enumerated the smallest
    // possible p is 1/120, about 0.0083; with 200 random draws it is 1/201, about 0.005.
    r.Number(at + "/p_value", (1 + above) / (1 + static_cast<double>(defined.size())));
    // Puts the mean of the null at 0 and keeps 1 at 1: kappa 0.8 against a null mean of 0.2
    // becomes 0.6/0.8 = 0.75.
    r.Number(at + "/kappa_rescaled_to_null", (kappa - mean) / (1 - mean));
    r.Exact(at + "/p_value_form", draws.Exact ? "exact" : "permutation");
}

// Observer 2's units arranged by R uniform permutations; pairing(i, j) the tallies of
// observer 1's unit i with observer 2's unit j.
TNullDraws PermutedNull(int units, const TOptions& options,
                        const std::function<TTable(int, int)>& pairing) {
    // Keeps the tallies of a pairing once aligned, because the same two units meet again in many
    // replicates. Its final size is also the reported number of alignments, so dropping it would
    // lose a figure as well as time.
    std::map<std::pair<int, int>, TTable> aligned;
    // One replicate: observer 1's unit i meets observer 2's unit places[i], the tallies are summed
    // over the units, and kappa is taken of the sum, not averaged over units.
    const auto replicate = [&](const std::vector<int>& places) {
        std::optional<TTable> sum;
        for (int i = 0; i < units; ++i) {
            auto found = aligned.find({i, places[static_cast<std::size_t>(i)]});
            if (found == aligned.end())
                found = aligned
                            .emplace(std::pair(i, places[static_cast<std::size_t>(i)]),
                                     pairing(i, places[static_cast<std::size_t>(i)]))
                            .first;
            // The size of the table is known only from the first pairing, so the sum is created
            // there.
            if (!sum)
                sum = documented::ZeroTable(found->second.size());
            documented::AddInto(*sum, found->second);
        }
        return documented::KappaOf(*sum);
    };
    TNullDraws draws;
    // A double, because the factorial of 40 or 80 units overflows every integer type. Here it is
    // only compared with the number of draws asked for.
    double arrangements = 1;
    for (int k = 2; k <= units; ++k)
        arrangements *= k;
    // Enumerates when that takes no more replicates than asked: 5 units have 120 arrangements,
    // within 200, while 6 units already have 720.
    if (arrangements <= options.Null) {
        draws.Exact = true;
        std::vector<int> places(static_cast<std::size_t>(units));
        std::iota(places.begin(), places.end(), 0);
        // next_permutation moves on before the first replicate, so the sorted start, which is the
        // observed arrangement, is never drawn. It returns false on coming back to that start,
        // which leaves 119 replicates for 5 units.
        while (std::next_permutation(places.begin(), places.end()))
            draws.Kappas.push_back(replicate(places));
    } else {
        // One stream serves all the replicates in turn. The figures match only if the permutations
        // are drawn in this order from the same seed, so nothing else may draw from it.
        documented::TIndexStream stream(options.Seed);
        for (int k = 0; k < options.Null; ++k)
            draws.Kappas.push_back(replicate(documented::Permutation(stream, units)));
    }
    // Units that keep their own place count here as well, so the enumeration over 5 units ends
    // with all 25 pairings. The team's null counts differently.
    draws.Alignments = aligned.size();
    return draws;
}

// Taken from the report so that the rebuilt alignments use the costs the run used. CheckInputs
// tests these weights on their own, so a wrong echo cannot pass unnoticed.
std::vector<std::vector<long long>> Weights(const json& report) {
    return report["parameters"]["weights"].get<std::vector<std::vector<long long>>>();
}

// Every figure of the units' summed matrix, its standard error and its interval.
void CheckSummary(TRebuild& r, const std::vector<TTable>& units, const TOptions& options) {
    // Units may be sessions or segments: the choice leaves the summed matrix alone and changes
    // just the standard error and the interval, which leave out or resample whole units.
    const TTable o = documented::Summed(units, units.front().size());
    CheckMatrix(r, o);
    CheckFit(r, "", o, true);
    CheckCodes(r, "", o);
    CheckContext(r, o);
    CheckStandardError(r, units);
    CheckInterval(r, "/ci", units, options, documented::KappaOf);
}

// A team's null: each replicate draws a permutation of the units for every observer in turn;
// pair p meets its first observer's unit at place u with its second's at place u. A unit met
// with itself adds its observed tallies; other pairings are aligned once each.
TNullDraws TeamNull(int observers, int units, const TOptions& options,
                    const std::function<TTable(std::size_t, int, int)>& pairing,
                    const std::function<std::pair<int, int>(std::size_t)>& observersOf,
                    std::size_t pairs) {
    std::map<std::tuple<std::size_t, int, int>, TTable> aligned;
    // Unlike the null of a single pair there is no enumeration, so Exact stays false and the form
    // is "permutation" at any number of units.
    documented::TIndexStream stream(options.Seed);
    TNullDraws draws;
    for (int r = 0; r < options.Null; ++r) {
        // Drawn afresh for each replicate, observer by observer, before any pair is looked at.
        // Pairs that share an observer therefore share that observer's order, and the draws leave
        // the stream in a fixed sequence that the figures depend on.
        std::vector<std::vector<int>> order;
        for (int o = 0; o < observers; ++o)
            order.push_back(documented::Permutation(stream, units));
        std::optional<TTable> sum;
        for (std::size_t p = 0; p < pairs; ++p) {
            const auto [one, two] = observersOf(p);
            for (int u = 0; u < units; ++u) {
                // Both observers are permuted, so the two units at place u are usually different
                // ones, but they can be the same.
                const int a = order[static_cast<std::size_t>(one)][static_cast<std::size_t>(u)];
                const int b = order[static_cast<std::size_t>(two)][static_cast<std::size_t>(u)];
                // The key holds the pair as well as both units, since the same two units give
                // other tallies for other observers. A unit that meets itself stays out of the map
                // and so out of the alignment count.
                const TTable tallies =
                    a == b ? pairing(p, a, b)
                           : aligned.try_emplace({p, a, b}, pairing(p, a, b)).first->second;
                if (!sum)
                    sum = documented::ZeroTable(tallies.size());
                documented::AddInto(*sum, tallies);
            }
        }
        draws.Kappas.push_back(documented::KappaOf(*sum));
    }
    draws.Alignments = aligned.size();
    return draws;
}

// ----- the fallible-observer read-back ---------------------------------------------------------

// The accuracy at which the curve reaches kappa: from accuracy 1 down, the first neighbours
// whose kappas enclose it (the lower accuracy's at most it), linearly interpolated; at or above
// the point at 1.00, 1.00.
std::optional<double> ReadBack(const json& curve, std::optional<double> kappa) {
    if (!kappa)
        return std::nullopt;
    // The points run from the lowest accuracy to the highest, so the last one is accuracy 1.00.
    const std::size_t last = curve.size() - 1;
    // A kappa above what perfect observers reach on this curve has no neighbours to enclose it; it
    // reads as the top accuracy instead of as null.
    if (!curve[last]["mean_kappa"].is_null() && *kappa >= curve[last]["mean_kappa"].get<double>())
        return curve[last]["accuracy"].get<double>();
    // Stops at 1 because the body looks at i - 1, and an unsigned index must not pass below 0.
    // Going from the top matters where simulated means are not monotone: several gaps may enclose
    // the kappa, and the highest accuracy wins.
    for (std::size_t i = last; i >= 1; --i) {
        const json &upper = curve[i], &lower = curve[i - 1];
        if (upper["mean_kappa"].is_null() || lower["mean_kappa"].is_null())
            continue;
        const double k1 = upper["mean_kappa"], k0 = lower["mean_kappa"];
        const double a1 = upper["accuracy"], a0 = lower["accuracy"];
        // With mean kappas 0.6 at accuracy 0.80 and 0.7 at 0.85, a kappa of 0.65 reads as 0.825.
        // Equal neighbours would divide by zero, so the upper accuracy is taken.
        if (k0 <= *kappa && *kappa <= k1)
            return k1 == k0 ? a1 : a0 + (a1 - a0) * (*kappa - k0) / (k1 - k0);
    }
    // The kappa lies below the points that could be compared, and the report must hold null.
    return std::nullopt;
}

// The curve simulated as documented, and the kappa and the interval read back from it.
void CheckFallible(TRebuild& r, const TOptions& options,
                   const std::vector<documented::TFallibleUnit>& units, const TTable& o,
                   long long tolerance) {
    const json& report = r.Report();
    const auto [rows, columns] = documented::MarginsOf(o);
    // How often both observers together used each code, which the simulation gets as its code
    // frequencies. Index 0 stays 0, since it is not a code.
    std::vector<long long> frequencies(o.size(), 0);
    for (std::size_t k = 1; k < o.size(); ++k)
        frequencies[k] = static_cast<long long>(rows[k] + columns[k]);
    // The simulation runs from the same seed as the report, so the mean kappas can be compared
    // point by point and not merely as close estimates.
    const documented::TFallibleCurve simulated =
        documented::FallibleCurve(units, frequencies, Weights(report), 0, tolerance, options.Seed);
    const json& curve = report["fallible_observers"]["curve"];
    // Guards the indexing below. If it fails, this function ends, and the final walk then also
    // names the figures left unchecked here.
    ASSERT_EQ(11u, curve.size());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const std::string at = "/fallible_observers/curve/" + std::to_string(i);
        // The grid runs from 0.50 to 1.00 in steps of 0.05; point 6, for example, is 0.80.
        r.Number(at + "/accuracy", 0.5 + 0.05 * static_cast<double>(i));
        r.Number(at + "/mean_kappa", simulated.MeanKappas[i]);
    }
    r.Number("/fallible_observers/replicates", simulated.Replicates);
    r.Number("/fallible_observers/seed", static_cast<double>(options.Seed));
    // Turns a null of the report into an empty value, which ReadBack passes on as null, so an
    // interval without a bound has no accuracy for it either.
    const auto number = [](const json& value) {
        return value.is_null() ? std::nullopt : std::optional<double>(value.get<double>());
    };
    // Reads from the report's own curve, whose points were compared with the simulation just
    // above. The kappa and the bounds read here are rebuilt by other checks, so call those as
    // well.
    r.Number("/fallible_observers/accuracy", ReadBack(curve, number(report["kappa"])));
    r.Number("/fallible_observers/accuracy_low", ReadBack(curve, number(report["ci"]["low"])));
    r.Number("/fallible_observers/accuracy_high", ReadBack(curve, number(report["ci"]["high"])));
}

// The options as given and echoed: the report's own inputs.
void CheckInputs(TRebuild& r, const std::vector<fs::path>& files) {
    // The tests pass no option for the preset, the tie rule or the width, so these are the values
    // a run must show by default.
    r.Number("/format_version", 2);
    r.Number("/parameters/preset", 0);
    r.Number("/parameters/tie_rule", 0);
    r.Number("/parameters/width", 80);
    // Checks the matrix against the rule itself, cell by cell, because the other rebuilt figures
    // take the weights from the report.
    const json& weights = r.Report()["parameters"]["weights"];
    for (std::size_t a = 0; a < weights.size(); ++a)
        for (std::size_t b = 0; b < weights[a].size(); ++b) // preset 0: 2 to leave out, 1 to swap
            r.Number("/parameters/weights/" + std::to_string(a) + "/" + std::to_string(b),
                     a == b ? 0 : (a == 0 || b == 0 ? 2 : 1));
    // Measured on disk, so the files must still be there, in the order they were given on the
    // command line.
    for (std::size_t f = 0; f < files.size(); ++f)
        r.Number("/files/" + std::to_string(f) + "/bytes",
                 static_cast<double>(fs::file_size(files[f])));
}

// ----- writing the studies ---------------------------------------------------------------------

// A small generator of the test's own, so the fixtures are the same everywhere.
class TDice {
public:
    explicit TDice(std::uint32_t seed) : state_(seed) {}
    // Returns 0 to n - 1 for a positive n. Each call moves the state on, so adding, removing or
    // reordering a call changes the rest of the study built from it.
    int Below(int n) {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and the same on every
        // platform.
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped before the remainder is taken.
        return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
    }

private:
    std::uint32_t state_;
};

using TSegments = std::vector<std::vector<std::vector<int>>>; // [session][segment] codes 1..K

// Observer 2 codes observer 1's sequence with a substitution, an omission or a commission here
// and there.
std::vector<int> Recoded(const std::vector<int>& truth, TDice& dice, int codes) {
    std::vector<int> seen;
    for (const int code : truth) {
        // One roll in ten each for an omission (0), a substitution (1) and an extra event after
        // the kept one (2). A substitute is drawn from all the codes and may equal the original. A
        // short sequence can end up empty.
        const int roll = dice.Below(10);
        if (roll == 0)
            continue;
        seen.push_back(roll == 1 ? 1 + dice.Below(codes) : code);
        if (roll == 2)
            seen.push_back(1 + dice.Below(codes));
    }
    return seen;
}

// Code n is written as the n-th letter of codeNames. For letters ABC, a session of the segments
// {1, 2} and {3} becomes "A B ;" and "C /" on two lines, after the header "Event A B C ;".
std::string EventFile(const TSegments& sessions, const std::string& codeNames) {
    std::string text = "Event";
    for (const char c : codeNames)
        text += std::string(" ") + c;
    text += " ;\n";
    for (const auto& session : sessions) {
        for (std::size_t s = 0; s < session.size(); ++s) {
            for (const int code : session[s])
                text += std::string(1, codeNames[static_cast<std::size_t>(code - 1)]) + " ";
            // The slash closes a session and the semicolon a segment within it. An empty segment
            // still writes its mark, so both observers' files keep the same number of segments and
            // these stay paired by position.
            text += s + 1 == session.size() ? "/\n" : ";\n";
        }
    }
    return text;
}

// Gives each test a temporary folder for its input files and reports, and runs the command line on
// them.
class ReportRebuild : public ::testing::Test {
protected:
    // After each test the reports below the folder are also held against the schema, so a run is
    // checked for its form as well as for its numbers.
    void TearDown() override { testing_support::ExpectReportsMatchSchema(root_); }

    // Each run needs a name of its own within a test, since the name is the report's folder. A
    // failed run is recorded with its error text before the parse, which would otherwise hide the
    // cause.
    json Run(std::vector<std::string> args, const std::string& name) const {
        args.insert(args.end(), {"--report-dir", (root_ / name).string()});
        const auto run = RunCliCaptured(args);
        EXPECT_EQ(0, run.Status) << run.Err;
        return json::parse(ReadText(root_ / name / "report.json"));
    }

    fs::path Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps line ends as written on every platform, so the bytes are the same
        // everywhere. The stream is a temporary: it is closed at the end of this statement, before
        // the path is handed to a run.
        std::ofstream(root_ / name, std::ios::binary) << text;
        return root_ / name;
    }

    testing_support::TTemporaryFolder folder_{"varnik-rebuild-"};
    // Must stay below folder_: members are initialised in the order of declaration, and this one
    // reads the folder's path.
    const fs::path root_ = folder_.Path;
};

// Untimed events may be aligned with any event of the same segment. The timed study passes a test
// of the onsets in its place.
const std::function<bool(int, int)> AnyPair = [](int, int) { return true; };

// ----- a pair of 40 sessions -------------------------------------------------------------------

TEST_F(ReportRebuild, EveryNumberOfAPairOfFortySessionsIsRebuiltFromTheDocs) {
    const int codes = 4;
    TDice dice(7);
    TSegments first, second;
    for (int s = 0; s < 40; ++s) {
        first.emplace_back();
        second.emplace_back();
        for (int g = 0; g < 2; ++g) {
            // Segments of 3 to 8 events with codes 1 to 4. Observer 1 is the sequence itself and
            // observer 2 its recoded copy, which gives a clear but imperfect agreement.
            std::vector<int> truth(static_cast<std::size_t>(3 + dice.Below(6)));
            for (int& code : truth)
                code = 1 + dice.Below(codes);
            first.back().push_back(truth);
            second.back().push_back(Recoded(truth, dice, codes));
        }
    }
    const fs::path file1 = Write("1.qvf", EventFile(first, "ABCD"));
    const fs::path file2 = Write("2.qvf", EventFile(second, "ABCD"));
    // Must repeat the values on the command line below: 500 samples, level 0.9, seed 11 and 200
    // null replicates. If one is changed alone, the rebuilt figures no longer belong to the run.
    const TOptions options{500, 0.9, 11, 200};
    // Sessions, the default unit, or segment pairs: 40 and 80 units, both bootstrapped.
    for (const std::string unit : {"session", "segment"}) {
        SCOPED_TRACE(unit);
        TRebuild r(Run({"--bootstrap", "500", "--confidence", "0.9", "--seed", "11", "--null",
                        "200", "--bootstrap-unit", unit, file1.string(), file2.string()},
                       "pair-" + unit));
        const auto weights = Weights(r.Report());

        // The same alignments are collected twice, summed by session and singly by segment, so
        // that either choice of unit can be checked without aligning again.
        std::vector<TTable> sessions, segmentTables;
        std::vector<std::vector<int>> segments1, segments2;
        // Counts the segments through all the sessions, as the report's flat list does: segment 1
        // of session 2 is row 2, while the session and segment numbers shown in it start at 1.
        std::size_t row = 0;
        for (std::size_t s = 0; s < first.size(); ++s) {
            TTable session = documented::ZeroTable(codes + 1);
            for (std::size_t g = 0; g < first[s].size(); ++g, ++row) {
                const auto& a = first[s][g];
                const auto& b = second[s][g];
                // The 5 is the size of the table: four codes and the nil row and column.
                const documented::TAligned aligned =
                    documented::Align(a, b, weights, 0, AnyPair, 5);
                documented::AddInto(session, aligned.Tallies);
                segmentTables.push_back(aligned.Tallies);
                double matches = 0;
                for (std::size_t k = 1; k <= codes; ++k)
                    matches += aligned.Tallies[k][k];
                const std::string at = "/segments/" + std::to_string(row);
                r.Number(at + "/session", static_cast<double>(s + 1));
                r.Number(at + "/segment", static_cast<double>(g + 1));
                r.Number(at + "/events1", static_cast<double>(a.size()));
                r.Number(at + "/events2", static_cast<double>(b.size()));
                r.Number(at + "/lcs", static_cast<double>(aligned.Lcs));
                r.Number(at + "/gld", static_cast<double>(aligned.Gld));
                r.Number(at + "/agreements", matches);
                // Kept as flat lists because the null pairs segments across sessions, and the two
                // lists must stay parallel.
                segments1.push_back(a);
                segments2.push_back(b);
            }
            sessions.push_back(session);
        }
        const TTable o = documented::Summed(sessions, codes + 1);
        for (int f = 0; f < 2; ++f) {
            const auto& segments = f == 0 ? segments1 : segments2;
            double events = 0;
            for (const auto& segment : segments)
                events += static_cast<double>(segment.size());
            const std::string at = "/files/" + std::to_string(f);
            r.Number(at + "/events", events);
            r.Number(at + "/sessions", 40);
            r.Number(at + "/segments", static_cast<double>(segments.size()));
        }
        CheckInputs(r, {file1, file2});
        // Both choices must yield the same matrix. What changes is the number of units behind the
        // standard error and the interval: 40 sessions or 80 segments.
        CheckSummary(r, unit == "session" ? sessions : segmentTables, options);
        // The null permutes the 80 segments under either bootstrap unit, too many to enumerate
        // within 200 replicates, so it is drawn at random.
        const TNullDraws draws =
            PermutedNull(static_cast<int>(segments1.size()), options, [&](int i, int j) {
                return documented::Align(segments1[static_cast<std::size_t>(i)],
                                         segments2[static_cast<std::size_t>(j)], weights, 0,
                                         AnyPair, 5)
                    .Tallies;
            });
        CheckNull(r, "/null", documented::KappaOf(o).value(), draws, options);
        // One simulated unit per segment pair, sized by the events of both observers. The second
        // member is 0 because these events have no onsets; the timed study puts the span of the
        // session there.
        std::vector<documented::TFallibleUnit> units;
        for (std::size_t k = 0; k < segments1.size(); ++k)
            units.push_back({static_cast<long long>(segments1[k].size() + segments2[k].size()), 0});
        CheckFallible(r, options, units, o, 0);
        r.ExpectEveryNumberRebuilt();
    }
}

// ----- a timed study of 5 sessions ------------------------------------------------------------

struct TTimedEvent {
    // Indexes the tables directly, so 0 is left to mean no event.
    int Code;         // 1..K
    long long Micros; // onset on the clock of docs/timed.md
};

// Events[0] belongs to observer 1 and Events[1] to observer 2, each in order of onset. The
// alignment and the tick table both rely on that order.
struct TTimedSession {
    std::string Name;
    std::vector<TTimedEvent> Events[2];
};

// Keeps the positions, so that an index into the codes is also an index into the events; the
// tolerance test in AlignTimed looks onsets up by it.
std::vector<int> CodesOf(const std::vector<TTimedEvent>& events) {
    std::vector<int> codes;
    for (const TTimedEvent& e : events)
        codes.push_back(e.Code);
    return codes;
}

documented::TAligned AlignTimed(const std::vector<TTimedEvent>& one,
                                const std::vector<TTimedEvent>& two,
                                const std::vector<std::vector<long long>>& weights,
                                long long tolerance, std::size_t size) {
    return documented::Align(
        CodesOf(one), CodesOf(two), weights, 0,
        [&](int i, int j) {
            // The limit is inclusive: at a tolerance of 2 s, onsets exactly 2.0 s apart may still
            // be aligned. Whole microseconds keep that comparison free of rounding.
            return std::llabs(one[static_cast<std::size_t>(i)].Micros -
                              two[static_cast<std::size_t>(j)].Micros) <= tolerance;
        },
        size);
}

// The figures for choosing T over the given sessions' alignments.
void CheckOnsets(TRebuild& r, const std::string& at, const std::vector<TTimedSession>& sessions,
                 const std::vector<documented::TAligned>& aligned) {
    // aligned[s] must belong to sessions[s]. The same function serves the whole study and, with
    // lists of one, a single session.
    double events = 0, paired = 0;
    std::vector<double> differences;
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        events += static_cast<double>(sessions[s].Events[0].size() + sessions[s].Events[1].size());
        for (const auto& [i, j] : aligned[s].Pairs) {
            // A pair takes up two events: 10 and 9 events with 8 pairs give 16/19, about 0.842.
            paired += 2;
            differences.push_back(static_cast<double>(std::llabs(
                                      sessions[s].Events[0][static_cast<std::size_t>(i)].Micros -
                                      sessions[s].Events[1][static_cast<std::size_t>(j)].Micros)) /
                                  1e6);
        }
    }
    r.Number(at + "/events", events);
    r.Number(at + "/paired_events", paired);
    // Without events the proportion is 0 here, whereas kappa_context reports null in that case.
    r.Number(at + "/proportion_paired", events == 0 ? 0.0 : paired / events);
    // With nothing aligned there is no difference to take a quantile of, so both must be null.
    const bool none = differences.empty();
    r.Number(at + "/median_difference_seconds",
             none ? std::nullopt : std::optional(documented::Quantile(differences, 0.5)));
    r.Number(at + "/p95_difference_seconds",
             none ? std::nullopt : std::optional(documented::Quantile(differences, 0.95)));
}

// One session's tick table: a point codes the tick nearest its onset, the later event wins a
// tick, ticks from the first coded to the last, ticks nobody codes left out.
TTable TickTable(const TTimedSession& session, long long unit, std::size_t size) {
    std::map<long long, int> coded[2];
    for (int o = 0; o < 2; ++o)
        for (const TTimedEvent& e : session.Events[o]) // in order of onset: the later wins
            coded[o][(2 * e.Micros + unit) / (2 * unit)] = e.Code;
    TTable table = documented::ZeroTable(size);
    // The union of both observers' ticks: a tick that one of them coded counts as nil for the
    // other. No tick enters that neither coded, hence cell [0][0] stays 0.
    std::set<long long> ticks;
    for (const auto& c : coded)
        for (const auto& [tick, code] : c)
            ticks.insert(tick);
    for (const long long tick : ticks) {
        const auto code = [&](int o) {
            const auto found = coded[o].find(tick);
            return found == coded[o].end() ? 0 : found->second;
        };
        table[static_cast<std::size_t>(code(0))][static_cast<std::size_t>(code(1))] += 1;
    }
    return table;
}

// Raw sums instead of proportions, which lets TickKappa work from counts and divide once at the
// end.
struct TTickFigures {
    double N = 0, Agreements = 0, Chance = 0, Denominator = 0;
};

// n, d (nil-nil is never tallied), the sum of r_k c_k and the sum of r_k (n - c_k).
TTickFigures TickFiguresOf(const TTable& t) {
    const auto [rows, columns] = documented::MarginsOf(t);
    TTickFigures f;
    f.N = documented::Total(t);
    for (std::size_t k = 0; k < t.size(); ++k) {
        f.Agreements += k == 0 ? 0 : t[k][k];
        f.Chance += rows[k] * columns[k];
        // Adds up to n * n minus the chance sum, because the row margins add up to n.
        f.Denominator += rows[k] * (f.N - columns[k]);
    }
    return f;
}

// Cohen's kappa over the ticks, nil included: (n d - sum r c) / sum r (n - c).
std::optional<double> TickKappa(const TTable& t) {
    const TTickFigures f = TickFiguresOf(t);
    if (f.N == 0 || f.Denominator == 0)
        return std::nullopt;
    // The same as (p_o - p_e) / (1 - p_e) multiplied through by n * n: with n = 10, d = 6 and a
    // chance sum of 36 it is 24/64 = 0.375. The denominator is 0 when both observers gave all the
    // ticks one and the same code, and kappa is then undefined.
    return (f.N * f.Agreements - f.Chance) / f.Denominator;
}

void CheckTimeUnitKappa(TRebuild& r, const std::vector<TTimedSession>& sessions, std::size_t size,
                        const TOptions& options) {
    std::vector<TTable> tables;
    // Ticks of one second, one table per session, so that the session stays the unit that is left
    // out or resampled. Single ticks are not treated as units.
    for (const TTimedSession& session : sessions)
        tables.push_back(TickTable(session, 1000000, size));
    const TTable t = documented::Summed(tables, size);
    const TTickFigures f = TickFiguresOf(t);
    const double n = f.N, d = f.Agreements, chance = f.Chance;
    r.Number("/time_unit_kappa/unit_seconds", 1);
    r.Number("/time_unit_kappa/ticks", n);
    r.Number("/time_unit_kappa/agreements", d);
    r.Number("/time_unit_kappa/p_o", d / n);
    r.Number("/time_unit_kappa/p_e", chance / (n * n));
    r.Number("/time_unit_kappa/kappa", TickKappa(t));
    // Passing TickKappa makes the interval recompute this kappa for each remainder or sample, in
    // place of the event kappa.
    CheckInterval(r, "/time_unit_kappa/ci", tables, options, TickKappa);
}

// Writes the onset with one decimal: 12300000 microseconds become "12.3". That is exact because
// TimedStudy places events on whole tenths of a second, so the program reads the very onsets the
// rebuild uses.
std::string TimedCsv(const std::vector<TTimedSession>& sessions, const std::string& codeNames) {
    std::string text = "session,observer,onset,code\n";
    for (const TTimedSession& session : sessions)
        for (int o = 0; o < 2; ++o)
            for (const TTimedEvent& e : session.Events[o])
                text += session.Name + "," + (o == 0 ? "a" : "b") + "," +
                        std::to_string(e.Micros / 1000000) + "." +
                        std::to_string(e.Micros / 100000 % 10) + "," +
                        codeNames[static_cast<std::size_t>(e.Code - 1)] + "\n";
    return text;
}

// Sessions of 8 to 15 events a few seconds apart; observer 2 recodes and shifts them by up to
// 2.5 s, so that some fall beyond a tolerance of 2 s, and now and then drops or adds one.
std::vector<TTimedSession> TimedStudy(int count, int codes, TDice& dice) {
    std::vector<TTimedSession> sessions;
    for (int s = 0; s < count; ++s) {
        TTimedSession session;
        session.Name = "s" + std::to_string(s + 1);
        long long tenths = 10;
        for (int e = 0, events = 8 + dice.Below(8); e < events; ++e) {
            // Gaps of 1.0 to 3.9 s keep observer 1's onsets strictly rising, so this list needs no
            // sorting.
            tenths += 10 + dice.Below(30);
            const int code = 1 + dice.Below(codes);
            session.Events[0].push_back({code, tenths * 100000});
            const int roll = dice.Below(10);
            if (roll == 0)
                continue;
            // A shift of -25 to 25 tenths. The first event can lie at 2.0 s, where the largest
            // shift back would give -0.5 s; the floor at 0 keeps onsets valid for the file and for
            // the rounding to ticks.
            const long long shifted = std::max(0LL, tenths + dice.Below(51) - 25);
            session.Events[1].push_back(
                {roll == 1 ? 1 + dice.Below(codes) : code, shifted * 100000});
            if (roll == 2)
                session.Events[1].push_back({1 + dice.Below(codes), (shifted + 5) * 100000});
        }
        // Shifts of up to 2.5 s can swap neighbours that are 1 s apart. The sort is stable so that
        // events with equal onsets keep one fixed order, which decides the alignment and which of
        // them wins a tick.
        std::stable_sort(
            session.Events[1].begin(), session.Events[1].end(),
            [](const TTimedEvent& x, const TTimedEvent& y) { return x.Micros < y.Micros; });
        sessions.push_back(session);
    }
    return sessions;
}

// 5 sessions: the jackknife-t and the enumerated null; 40: the percentile bootstrap of the
// event kappa, the scan and the tick kappa, and the permutation null.
TEST_F(ReportRebuild, EveryNumberOfATimedStudyIsRebuiltFromTheDocs) {
    for (const int count : {5, 40}) {
        SCOPED_TRACE(count);
        const int codes = 3;
        const std::size_t size = codes + 1;
        TDice dice(static_cast<std::uint32_t>(count));
        const std::vector<TTimedSession> sessions = TimedStudy(count, codes, dice);
        const std::string name = "timed" + std::to_string(count);
        const fs::path csv = Write(name + ".csv", TimedCsv(sessions, "ABC"));
        // The level and the number of null replicates are not on the command line below, so the
        // report has to show 0.95 and 200 by default.
        const TOptions options{300, 0.95, 4, 200};
        TRebuild r(Run(
            {"timed", csv.string(), "--bootstrap", "300", "--seed", "4", "--tolerance-scan", "1,3"},
            name));
        const auto weights = Weights(r.Report());
        // Aligns each session under a given tolerance in microseconds. The main figures use 2 s
        // and the scan calls it again with 1 s and 3 s, since another tolerance can change which
        // events pair up.
        const auto study = [&](long long tolerance) {
            std::vector<documented::TAligned> aligned;
            for (const TTimedSession& session : sessions)
                aligned.push_back(
                    AlignTimed(session.Events[0], session.Events[1], weights, tolerance, size));
            return aligned;
        };
        const auto tables = [](const std::vector<documented::TAligned>& aligned) {
            std::vector<TTable> units;
            for (const auto& a : aligned)
                units.push_back(a.Tallies);
            return units;
        };
        const std::vector<documented::TAligned> aligned = study(2000000);
        const std::vector<TTable> units = tables(aligned);
        const TTable o = documented::Summed(units, size);

        CheckInputs(r, {csv});
        // No tolerance is passed, so 2 s is what a run must use by default, and the alignments
        // above are made with that value.
        r.Number("/parameters/tolerance_seconds", 2);
        CheckSummary(r, units, options);
        CheckOnsets(r, "/onsets", sessions, aligned);
        for (std::size_t s = 0; s < sessions.size(); ++s) {
            const std::string at = "/sessions/" + std::to_string(s);
            r.Number(at + "/events1", static_cast<double>(sessions[s].Events[0].size()));
            r.Number(at + "/events2", static_cast<double>(sessions[s].Events[1].size()));
            r.Number(at + "/lcs", static_cast<double>(aligned[s].Lcs));
            r.Number(at + "/gld", static_cast<double>(aligned[s].Gld));
            // Lists of one session, so its quantiles come from its own pairs and not from the
            // study's.
            CheckOnsets(r, at + "/onsets", {sessions[s]}, {aligned[s]});
            // A session's block has no converged fit to compare, hence the false.
            CheckFit(r, at + "/agreement", aligned[s].Tallies, false);
            CheckCodes(r, at + "/agreement", aligned[s].Tallies);
        }
        const double tolerances[] = {1, 3};
        // The points follow the order of the values given to --tolerance-scan.
        for (std::size_t k = 0; k < 2; ++k) {
            const std::vector<documented::TAligned> at =
                study(static_cast<long long>(tolerances[k] * 1e6));
            const std::vector<TTable> scanned = tables(at);
            const TTable sum = documented::Summed(scanned, size);
            double pairs = 0, events = 0;
            for (std::size_t s = 0; s < sessions.size(); ++s) {
                pairs += static_cast<double>(at[s].Lcs);
                events += static_cast<double>(sessions[s].Events[0].size() +
                                              sessions[s].Events[1].size());
            }
            const std::string point = "/tolerance_scan/" + std::to_string(k);
            r.Number(point + "/tolerance_seconds", tolerances[k]);
            r.Number(point + "/kappa", documented::KappaOf(sum));
            r.Number(point + "/pairs", pairs);
            // Two events per pair, over the events of both observers. The events do not depend on
            // the tolerance; only the pairs do.
            r.Number(point + "/proportion_paired", 2 * pairs / events);
            // Each point has an interval of its own from its re-aligned sessions, with the same
            // seed and number of samples as the main one.
            CheckInterval(r, point + "/ci", scanned, options, documented::KappaOf);
        }
        CheckTimeUnitKappa(r, sessions, size, options);
        // Observer 1's session i is aligned with observer 2's session j on their own clocks, under
        // the same 2 s tolerance as the observed figures. With 5 sessions the 119 other
        // arrangements are enumerated; with 40, 200 are drawn.
        const TNullDraws draws = PermutedNull(count, options, [&](int i, int j) {
            return AlignTimed(sessions[static_cast<std::size_t>(i)].Events[0],
                              sessions[static_cast<std::size_t>(j)].Events[1], weights, 2000000,
                              size)
                .Tallies;
        });
        CheckNull(r, "/null", documented::KappaOf(o).value(), draws, options);
        std::vector<documented::TFallibleUnit> spread;
        for (const TTimedSession& session : sessions) {
            // Starts from observer 1, who has at least 8 events in each session. Observer 2's list
            // is thinned at random, and front() of an empty list would be undefined.
            long long first = session.Events[0].front().Micros, last = first;
            for (const auto& events : session.Events)
                for (const TTimedEvent& e : events) {
                    first = std::min(first, e.Micros);
                    last = std::max(last, e.Micros);
                }
            // The number of events and the time from the first to the last onset of either
            // observer, in microseconds like the tolerance passed below.
            spread.push_back(
                {static_cast<long long>(session.Events[0].size() + session.Events[1].size()),
                 last - first});
        }
        CheckFallible(r, options, spread, o, 2000000);
        r.ExpectEveryNumberRebuilt();
    }
}

// ----- a team of three ---------------------------------------------------------------------------

// The jackknife-t keys of an interval from the leave-one-out values.
void CheckJackknifeT(TRebuild& r, const std::string& at, double estimate,
                     const std::vector<double>& leftOut, double level, const TOptions& options,
                     bool kappa) {
    // The caller supplies the leave-one-out values because a team figure spans several matrices,
    // which CheckInterval cannot take. The flag is true for a figure on the kappa scale and false
    // for a difference of two kappas.
    const documented::TInterval ci = documented::JackknifeT(estimate, leftOut, level, kappa);
    r.Number(at + "/level", level);
    r.Number(at + "/low", ci.Low);
    r.Number(at + "/high", ci.High);
    r.Number(at + "/replicates", 0);
    r.Number(at + "/undefined", 0);
    r.Number(at + "/seed", static_cast<double>(options.Seed));
    r.Number(at + "/units", static_cast<double>(leftOut.size()));
    r.Exact(at + "/method", "jackknife-t");
}

TEST_F(ReportRebuild, EveryNumberOfATeamsReportIsRebuiltFromTheDocs) {
    const int codes = 3, observers = 3, sessions = 5, perSession = 2;
    const std::size_t size = codes + 1;
    const std::vector<std::string> names{"ann.qvf", "ben.qvf", "cal.qvf"};
    TDice dice(3);
    // Indexed by observer, session and segment. All three observers recode the same hidden
    // sequence, which is itself written to no file, so none of them is the reference.
    std::vector<TSegments> coded(observers, TSegments(sessions));
    for (int s = 0; s < sessions; ++s)
        for (int g = 0; g < perSession; ++g) {
            std::vector<int> truth(static_cast<std::size_t>(4 + dice.Below(6)));
            for (int& code : truth)
                code = 1 + dice.Below(codes);
            for (int o = 0; o < observers; ++o)
                coded[static_cast<std::size_t>(o)][static_cast<std::size_t>(s)].push_back(
                    Recoded(truth, dice, codes));
        }
    std::vector<std::string> args{"--bootstrap", "200", "--seed", "6"};
    for (int o = 0; o < observers; ++o)
        args.push_back(Write(names[static_cast<std::size_t>(o)],
                             EventFile(coded[static_cast<std::size_t>(o)], "ABC"))
                           .string());
    // The level 0.95 and the 200 null replicates are the defaults, as the arguments name just the
    // samples and the seed.
    const TOptions options{200, 0.95, 6, 200};
    TRebuild r(Run(args, "team"));
    const auto weights = Weights(r.Report());
    // Looks a segment up by its number in the whole study: with two per session, segment 7 is the
    // second one of session 3, both counted from 0. It returns a reference into `coded`, which
    // outlives its uses here.
    const auto segment = [&](int o, int k) -> const std::vector<int>& {
        return coded[static_cast<std::size_t>(o)][static_cast<std::size_t>(k / perSession)]
                    [static_cast<std::size_t>(k % perSession)];
    };

    // One and Two index the observers, with One the smaller. One's events are in the rows of the
    // tables and Two's in the columns.
    struct TPair {
        int One, Two;
        std::vector<TTable> Sessions;
    };
    std::vector<TPair> pairs;
    // Yields the pairs (0,1), (0,2) and (1,2), in the order of the report's list.
    for (int i = 0; i < observers; ++i)
        for (int j = i + 1; j < observers; ++j) {
            TPair pair{i, j, std::vector<TTable>(sessions, documented::ZeroTable(size))};
            for (int k = 0; k < sessions * perSession; ++k)
                documented::AddInto(
                    pair.Sessions[static_cast<std::size_t>(k / perSession)],
                    documented::Align(segment(i, k), segment(j, k), weights, 0, AnyPair, size)
                        .Tallies);
            pairs.push_back(pair);
        }
    // A figure over the pairs' session tables, and the same with each session left out.
    const auto withAndWithout = [&](const std::function<double(const std::vector<TTable>&)>& of) {
        std::vector<TTable> totals;
        for (const TPair& pair : pairs)
            totals.push_back(documented::Summed(pair.Sessions, size));
        std::vector<double> leftOut;
        for (int s = 0; s < sessions; ++s) {
            std::vector<TTable> rest = totals;
            for (std::size_t p = 0; p < pairs.size(); ++p)
                documented::AddInto(rest[p], pairs[p].Sessions[static_cast<std::size_t>(s)], -1);
            leftOut.push_back(of(rest));
        }
        return std::pair(of(totals), leftOut);
    };

    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const std::string at = "/team/pairs/" + std::to_string(p);
        const TTable o = documented::Summed(pairs[p].Sessions, size);
        r.Number(at + "/n", documented::Total(o));
        r.Number(at + "/kappa", documented::KappaOf(o));
        // Five sessions, below the threshold of 40, so each pair gets a jackknife-t interval.
        CheckInterval(r, at + "/ci", pairs[p].Sessions, options, documented::KappaOf);
        // The null shuffles the 10 segments, not the 5 sessions that the interval leaves out. Ten
        // units have 3,628,800 arrangements, so these are random draws.
        const TNullDraws draws = PermutedNull(sessions * perSession, options, [&](int a, int b) {
            return documented::Align(segment(pairs[p].One, a), segment(pairs[p].Two, b), weights, 0,
                                     AnyPair, size)
                .Tallies;
        });
        CheckNull(r, at + "/null", documented::KappaOf(o).value(), draws, options);
    }
    // The mean weighs the pairs equally, however many events they hold. The kappa at the top level
    // is taken from the summed matrices instead and can differ from it.
    const auto [mean, meanLeftOut] = withAndWithout([](const std::vector<TTable>& totals) {
        double sum = 0;
        for (const TTable& t : totals)
            sum += documented::KappaOf(t).value();
        return sum / static_cast<double>(totals.size());
    });
    r.Number("/team/mean_pairwise_kappa", mean);
    CheckJackknifeT(r, "/team/mean_pairwise_ci", mean, meanLeftOut, options.Level, options, true);

    // For three observers 1 - 2 * 0.05/3, about 0.9667. The lower tail of such an interval is
    // 0.05/3, so the 0.05 is shared among the three one-sided looks at whether a lower bound
    // exceeds 0.
    const double level = 1 - 2 * (1 - options.Level) / observers;
    r.Number("/team/leave_one_out_level", level);
    const auto teamKappa = [&](int without) {
        // `without` is copied because the returned function outlives the call that it was a
        // parameter of. The rest is captured by reference and lives until the end of the test.
        return [&, without](const std::vector<TTable>& totals) {
            TTable sum = documented::ZeroTable(size);
            for (std::size_t p = 0; p < pairs.size(); ++p)
                if (pairs[p].One != without && pairs[p].Two != without)
                    documented::AddInto(sum, totals[p]);
            return documented::KappaOf(sum).value();
        };
    };
    for (int o = 0; o < observers; ++o) {
        const std::string at = "/team/leave_one_out/" + std::to_string(o);
        // Both kappas are recomputed with the same session left out, so the interval is that of
        // the difference itself and takes in how the two move together.
        const auto [difference, differences] =
            withAndWithout([&](const std::vector<TTable>& totals) {
                // Positive when the others agree better without this observer.
                return teamKappa(o)(totals) - teamKappa(-1)(totals);
            });
        r.Number(at + "/kappa", withAndWithout(teamKappa(o)).first);
        r.Number(at + "/difference", difference);
        CheckJackknifeT(r, at + "/ci", difference, differences, level, options, false);
        // The flag needs the whole interval above 0; a positive difference alone does not raise
        // it.
        r.Exact(at + "/flagged",
                *documented::JackknifeT(difference, differences, level, false).Low > 0);
    }

    // Per observer: its events, and against each partner the partner's events it has nothing
    // aligned with (omissions) and its own events the partner has nothing aligned with.
    for (int o = 0; o < observers; ++o) {
        const std::string at = "/team/observer_tallies/" + std::to_string(o);
        std::vector<double> events(size, 0), omissions(size, 0), commissions(size, 0);
        // Counted from the coded segments, not from the matrices, where each event would appear
        // once per partner.
        for (int k = 0; k < sessions * perSession; ++k)
            for (const int code : segment(o, k))
                events[static_cast<std::size_t>(code)] += 1;
        // Position among this observer's partners, not the partner's own index: for observer 1 it
        // is 0 against observer 0 and 1 against observer 2.
        std::size_t against = 0;
        for (const TPair& pair : pairs) {
            if (pair.One != o && pair.Two != o)
                continue;
            const TTable t = documented::Summed(pair.Sessions, size);
            const std::string other = at + "/against/" + std::to_string(against++);
            double own[2] = {0, 0};
            for (std::size_t k = 1; k < size; ++k) {
                // The observer may be the row or the column side of the pair, so the nil cell to
                // read switches with it. As One, an omission is in row 0, where Two coded k and
                // One has nothing; as Two, it is in column 0.
                const double omitted = pair.One == o ? t[0][k] : t[k][0];
                const double committed = pair.One == o ? t[k][0] : t[0][k];
                r.Number(other + "/codes/" + std::to_string(k - 1) + "/omissions", omitted);
                r.Number(other + "/codes/" + std::to_string(k - 1) + "/commissions", committed);
                // Added up over the partners, so an event that neither partner has counts as two
                // commissions, while the events themselves are counted once.
                omissions[k] += omitted;
                commissions[k] += committed;
                own[0] += omitted;
                own[1] += committed;
            }
            r.Number(other + "/omissions", own[0]);
            r.Number(other + "/commissions", own[1]);
        }
        double total[3] = {0, 0, 0};
        for (std::size_t k = 1; k < size; ++k) {
            const std::string code = at + "/codes/" + std::to_string(k - 1);
            r.Number(code + "/events", events[k]);
            r.Number(code + "/omissions", omissions[k]);
            r.Number(code + "/commissions", commissions[k]);
            total[0] += events[k];
            total[1] += omissions[k];
            total[2] += commissions[k];
        }
        r.Number(at + "/events", total[0]);
        r.Number(at + "/omissions", total[1]);
        r.Number(at + "/commissions", total[2]);
    }
    // The top level: the pairs' matrices summed, session by session, and the team null.
    std::vector<TTable> teamSessions(sessions, documented::ZeroTable(size));
    for (const TPair& pair : pairs)
        for (int u = 0; u < sessions; ++u)
            documented::AddInto(teamSessions[static_cast<std::size_t>(u)],
                                pair.Sessions[static_cast<std::size_t>(u)]);
    std::vector<fs::path> files;
    for (int o = 0; o < observers; ++o) {
        // The same order as on the command line, since the report lists the files by position.
        files.push_back(root_ / names[static_cast<std::size_t>(o)]);
        double events = 0;
        for (int k = 0; k < sessions * perSession; ++k)
            events += static_cast<double>(segment(o, k).size());
        const std::string at = "/files/" + std::to_string(o);
        r.Number(at + "/events", events);
        r.Number(at + "/sessions", sessions);
        r.Number(at + "/segments", sessions * perSession);
    }
    CheckInputs(r, files);
    CheckSummary(r, teamSessions, options);
    // The observed kappa is that of the summed pairs, and TeamNull sums its replicates over the
    // pairs in the same way, so the two are comparable.
    CheckNull(r, "/null", documented::KappaOf(documented::Summed(teamSessions, size)).value(),
              TeamNull(
                  observers, sessions * perSession, options,
                  [&](std::size_t p, int a, int b) {
                      // a is a segment of the pair's first observer and b one of its second,
                      // matching the rows and columns of the observed tables.
                      return documented::Align(segment(pairs[p].One, a), segment(pairs[p].Two, b),
                                               weights, 0, AnyPair, size)
                          .Tallies;
                  },
                  [&](std::size_t p) { return std::pair(pairs[p].One, pairs[p].Two); },
                  pairs.size()),
              options);
    // A team has no benchmark: no replicates, a reason, the study's seed (docs/team.md).
    r.Number("/fallible_observers/replicates", 0);
    // The seed is a number like the rest, so it has to be checked here for the final walk to pass,
    // even though nothing was simulated.
    r.Number("/fallible_observers/seed", static_cast<double>(options.Seed));
    r.Exact("/fallible_observers/reason", "the benchmark simulates two observers, not a team");
    // Comes last, because it judges what the checks above have recorded; a check placed after it
    // would count as missing.
    r.ExpectEveryNumberRebuilt();
}

} // namespace
} // namespace varnik
