// How often the kappa's interval covers the true kappa, and what the permutation null says
// about observers who code independently of each other. Not a test: it prints the figures
// docs/inference.md and docs/report-format.md quote, so anyone can rerun them.
//   coverage [--studies N] [--seed X] [--null-pairs M] [--quick 1] [--band Z]
// --quick 1 runs only the interval shapes of the CI's short run; --band Z makes the exit
// status 1 when a default interval's coverage lies outside 0.95 +- Z Monte-Carlo errors.
// Each simulated study runs through the same road as varnik-cli --report-dir (open, check,
// align, fit, bootstrap, null), from event files written in memory.

#include "bench/EventObservers.h"
#include "bench/Simulation.h"
#include "core/agreement/Bootstrap.h"
#include "core/agreement/KappaInterval.h"
#include "core/run/PairReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace varnik::bench;

using namespace varnik;

// The known process. Every segment is a true sequence of Length events, codes uniform over
// Codes; each observer sees it with chances per event of coding another code
// (Substitution), missing it (Deletion) and adding one after it (Insertion). Observers do
// better in some sessions than in others: each observer's three chances move together in
// a session, on the logit scale, by Sigma times a standard normal draw.
struct TProcess {
    int Sessions = 20;
    int Segments = 5; // per session
    int MinLength = 10;
    int MaxLength = 30;
    int Codes = 5;
    double Substitution = 0.10;
    double Deletion = 0.05;
    double Insertion = 0.05;
    double Sigma = 0.0;
    bool Independent = false; // observer 2 codes a true sequence of its own
};

class TSimulator {
public:
    explicit TSimulator(std::uint64_t seed) : draws_(seed) {}

    // The two event files of one simulated study.
    std::pair<std::string, std::string> Study(const TProcess& process) {
        const TErrorChances chances{process.Substitution, process.Deletion, process.Insertion};
        std::string first = EventFileHeader(process.Codes);
        std::string second = first;
        for (int s = 0; s < process.Sessions; ++s) {
            const std::array<double, 2> shift{process.Sigma * draws_.Normal(),
                                              process.Sigma * draws_.Normal()};
            for (int g = 0; g < process.Segments; ++g) {
                const std::vector<int> truth = Sequence(process);
                const std::vector<int> other = process.Independent ? Sequence(process) : truth;
                const char end = g + 1 == process.Segments ? '/' : ';';
                first += SegmentLine(draws_.Observe(truth, process.Codes, chances, shift[0]), end);
                second += SegmentLine(draws_.Observe(other, process.Codes, chances, shift[1]), end);
            }
        }
        return {first, second};
    }

private:
    std::vector<int> Sequence(const TProcess& process) {
        return draws_.Sequence(process.MinLength, process.MaxLength, process.Codes);
    }

    TEventDraws draws_;
};

TPairReport RunStudy(const std::pair<std::string, std::string>& files, int nullReplicates,
                     std::uint64_t seed, int bootstrapReplicates = 2000, int preset = 0) {
    TPairReportOptions options;
    options.Preset = *WeightPresetFromNumber(preset);
    options.Bootstrap.Replicates = bootstrapReplicates;
    options.Bootstrap.Seed = seed;
    options.Null = {nullReplicates, seed};
    options.LoadFile1 = [&files] { return TLineList::FromText(files.first); };
    options.LoadFile2 = [&files] { return TLineList::FromText(files.second); };
    TNotesCounter notes;
    return RunPairReport("observer1", "observer2", options, notes);
}

// The true kappa of a process: the pooled kappa of one very large study from it.
double TrueKappa(const TProcess& process, std::uint64_t seed) {
    TProcess large = process;
    large.Sessions = 4000;
    TSimulator simulator(seed);
    const TPairReport report = RunStudy(simulator.Study(large), 0, seed, 0);
    return report.Summary.Kappa.value_or(NAN);
}

// The default interval (the one the report gives), and beside it the jackknife-t and the
// percentile bootstrap over the same units, each with its coverage and mean width.
struct TCoverageRow {
    TIntervalTally Default, Jackknife, Bootstrap;
    const char* Method = "";

    void Add(const TKappaInterval& chosen, const TBootstrapUnits& units, int k,
             const TBootstrapOptions& options, double truth) {
        Method = IntervalMethodName(chosen.Method);
        Default.Add(chosen, truth);
        Jackknife.Add(JackknifeTInterval(units, k, options), truth);
        Bootstrap.Add(BootstrapKappa(units, k, options), truth);
    }
};

void PrintCoverage(const char* name, double truth, const TCoverageRow& row) {
    std::printf("%-34s %7.4f %-20s", name, truth, row.Method);
    for (const TIntervalTally* tally : {&row.Default, &row.Jackknife, &row.Bootstrap})
        PrintTally(*tally);
}

bool Coverage(const char* name, const TProcess& process, int studies, std::uint64_t seed,
              double band) {
    const double truth = TrueKappa(process, seed ^ 0x9E3779B97F4A7C15ull);
    TSimulator simulator(seed);
    TCoverageRow row;
    TProportion bySegment;
    for (int i = 0; i < studies; ++i) {
        const TPairReport report = RunStudy(simulator.Study(process), 0, seed + i);
        if (!report.Interval)
            continue;
        TBootstrapOptions options;
        options.Seed = seed + i;
        const int k = report.Run.CodeCount;
        row.Add(*report.Interval, UnitsBySession(report.Run), k, options, truth);
        bySegment.Add(Covers(BootstrapKappa(UnitsBySegment(report.Run), k, options), truth));
    }
    PrintCoverage(name, truth, row);
    std::printf(" %6.3f (%.3f)\n", bySegment.Value(), bySegment.Error());
    return WithinBand(row.Default.Covered, band);
}

// The batch's pooled row: one unit per pair of observers, each pair a study of its own from
// the process, its unit the pair's agreement matrix as the batch pools them; the interval
// made as the pooled row makes it.
bool PooledCoverage(const char* name, const TProcess& process, int pairs, int studies,
                    std::uint64_t seed, double band) {
    const double truth = TrueKappa(process, seed ^ 0x9E3779B97F4A7C15ull);
    TSimulator simulator(seed);
    TCoverageRow row;
    for (int i = 0; i < studies; ++i) {
        std::vector<TCountMatrix> matrices;
        int k = 0;
        for (int p = 0; p < pairs; ++p) {
            const TPairReport report = RunStudy(simulator.Study(process), 0, seed + i, 0);
            matrices.push_back(RunAgreementCounts(report.Run));
            k = report.Run.CodeCount;
        }
        const TBootstrapUnits units = UnitsFromMatrices(matrices, k);
        TBootstrapOptions options;
        options.Seed = seed + i;
        row.Add(UnitKappaInterval(units, k, options), units, k, options, truth);
    }
    PrintCoverage(name, truth, row);
    std::printf("\n");
    return WithinBand(row.Default.Covered, band);
}

void Null(const char* name, const TProcess& process, int pairs, std::uint64_t seed) {
    TSimulator simulator(seed);
    TProportion above05;
    TProportion below01;
    double kappa = 0.0;
    double rescaled = 0.0;
    int counted = 0;
    for (int i = 0; i < pairs; ++i) {
        const TPairReport report = RunStudy(simulator.Study(process), 200, seed + i, 0);
        if (!report.Null || !report.Null->PValue || !report.Null->Rescaled)
            continue;
        above05.Add(*report.Null->PValue > 0.05);
        below01.Add(*report.Null->PValue < 0.01);
        kappa += *report.Summary.Kappa;
        rescaled += *report.Null->Rescaled;
        ++counted;
    }
    std::printf("%-44s %7.3f %14.3f %8.3f (%.3f) %8.3f (%.3f)\n", name, kappa / counted,
                rescaled / counted, above05.Value(), above05.Error(), below01.Value(),
                below01.Error());
}

// The kappas of independent observers under a weight preset: their range over pairs.
void Independent(int preset, int pairs, std::uint64_t seed) {
    TProcess process;
    process.Independent = true;
    TSimulator simulator(seed);
    double low = 1.0, high = -1.0, cohenLow = 1.0, cohenHigh = -1.0;
    for (int i = 0; i < pairs; ++i) {
        const TPairReport report = RunStudy(simulator.Study(process), 0, seed + i, 0, preset);
        const double kappa = report.Summary.Kappa.value_or(NAN);
        const double cohen = report.Summary.CohenKappaPaired.value_or(NAN);
        low = std::min(low, kappa);
        high = std::max(high, kappa);
        cohenLow = std::min(cohenLow, cohen);
        cohenHigh = std::max(cohenHigh, cohen);
    }
    std::printf("preset %d%37s %6.3f to %6.3f %9.3f to %6.3f\n", preset, "", low, high, cohenLow,
                cohenHigh);
}

// The interval shapes: sessions of 5 segments at session quality sigma 0 and 1.
bool SessionShapes(bool quick, int studies, std::uint64_t seed, double band) {
    bool within = true;
    const std::vector<int> sessions =
        quick ? std::vector<int>{5, 40} : std::vector<int>{5, 8, 12, 20, 30, 40};
    for (const double sigma : {0.0, 1.0}) {
        for (const int count : sessions) {
            TProcess process;
            process.Sessions = count;
            process.Sigma = sigma;
            const std::string name = "sigma " + std::to_string(static_cast<int>(sigma)) + ", " +
                                     std::to_string(count) + " sessions x 5";
            within &= Coverage(name.c_str(), process, studies, seed++, band);
        }
    }
    return within;
}

// The pooled row over 5 and 15 pairs, each pair 2 sessions x 5 segments.
bool PooledShapes(bool quick, int studies, std::uint64_t seed, double band) {
    bool within = true;
    for (const double sigma : {0.0, 1.0}) {
        for (const int pairs : quick ? std::vector<int>{5} : std::vector<int>{5, 15}) {
            if (quick && sigma == 0.0)
                continue;
            TProcess process;
            process.Sessions = 2;
            process.Sigma = sigma;
            const std::string name = "pooled, sigma " + std::to_string(static_cast<int>(sigma)) +
                                     ", " + std::to_string(pairs) + " pairs of 2 x 5";
            within &= PooledCoverage(name.c_str(), process, pairs, studies, seed++, band);
        }
    }
    return within;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t studyCount = 400, nullPairCount = 300, seed = 20, quick = 0, band = 0;
    if (!ReadNumberOptions(argc, argv,
                           {{"--studies", studyCount},
                            {"--null-pairs", nullPairCount},
                            {"--seed", seed},
                            {"--quick", quick},
                            {"--band", band}},
                           "coverage [--studies N] [--null-pairs M] [--seed X] [--quick 1] "
                           "[--band Z]"))
        return 2;
    const int studies = static_cast<int>(studyCount);
    const int nullPairs = static_cast<int>(nullPairCount);
    std::printf("Coverage of the 95 %% interval, %d studies per scenario: the default interval "
                "(its kind), the jackknife-t and the percentile bootstrap (2000 replicates) over "
                "sessions (pairs for the pooled row), and the bootstrap over segments; coverage "
                "(Monte-Carlo standard error) and mean width\n",
                studies);
    std::printf("%-34s %7s %-20s %21s %21s %21s %14s\n", "scenario", "true k", "default interval",
                "default cov, width", "jackknife-t, width", "bootstrap, width", "segment boot");
    bool within = SessionShapes(quick != 0, studies, seed + 100, static_cast<double>(band));
    within &= PooledShapes(quick != 0, studies, seed + 120, static_cast<double>(band));
    if (quick != 0)
        return within ? 0 : 1;
    TProcess process;
    process.Sessions = 8;
    process.Segments = 12;
    process.Sigma = 1.0;
    Coverage("sigma 1, 8 sessions x 12", process, studies, seed + 30, 0.0);

    std::printf("\nPermutation null (200 replicates), %d pairs per scenario\n", nullPairs);
    std::printf("%-44s %7s %14s %15s %15s\n", "scenario", "mean k", "mean rescaled",
                "share p > 0.05", "share p < 0.01");
    TProcess independent;
    independent.Independent = true;
    Null("independent observers, 20 x 5", independent, nullPairs, seed + 4);
    TProcess agreeing;
    Null("well-agreeing observers, 20 x 5", agreeing, nullPairs, seed + 5);

    std::printf("\nIndependent observers, 20 x 5, 50 pairs per preset: range over the pairs\n");
    std::printf("%-44s %16s %19s\n", "weights", "alignment kappa", "cohen_kappa_paired");
    for (const int preset : {0, 1, 2, 3})
        Independent(preset, 50, seed + 6 + static_cast<std::uint64_t>(preset));
    return within ? 0 : 1;
}
