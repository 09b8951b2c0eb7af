// How often the kappa's bootstrap interval covers the true kappa, and what the permutation
// null says about observers who code independently of each other. Not a test: it prints the
// figures docs/report-format.md quotes, so anyone can rerun them.
//   coverage [--studies N] [--seed X] [--null-pairs M]
// Each simulated study runs through the same road as varnik-cli --report-dir (open, check,
// align, fit, bootstrap, null), from event files written in memory.

#include "bench/Simulation.h"
#include "core/agreement/Bootstrap.h"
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

constexpr const char* CodeNames[] = {"Alpha",   "Bravo", "Charlie", "Delta", "Echo",
                                     "Foxtrot", "Golf",  "Hotel",   "India", "Juliet"};

class TSimulator {
public:
    explicit TSimulator(std::uint64_t seed) : engine_(seed) {}

    // The two event files of one simulated study.
    std::pair<std::string, std::string> Study(const TProcess& process) {
        std::string header = "Event";
        for (int c = 0; c < process.Codes; ++c)
            header += std::string(" ") + CodeNames[c];
        header += " ;\n";
        std::string first = header;
        std::string second = header;
        for (int s = 0; s < process.Sessions; ++s) {
            const std::array<double, 2> shift{process.Sigma * Normal(), process.Sigma * Normal()};
            for (int g = 0; g < process.Segments; ++g) {
                const std::vector<int> truth = Sequence(process);
                const std::vector<int> other = process.Independent ? Sequence(process) : truth;
                const char end = g + 1 == process.Segments ? '/' : ';';
                first += Text(Observe(truth, process, shift[0]), end);
                second += Text(Observe(other, process, shift[1]), end);
            }
        }
        return {first, second};
    }

private:
    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    double Normal() { return std::normal_distribution<double>(0.0, 1.0)(engine_); }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

    std::vector<int> Sequence(const TProcess& process) {
        std::vector<int> events(static_cast<std::size_t>(
            process.MinLength + Below(process.MaxLength - process.MinLength + 1)));
        for (int& event : events)
            event = Below(process.Codes);
        return events;
    }

    std::vector<int> Observe(const std::vector<int>& truth, const TProcess& process, double shift) {
        const double substitution = ShiftedChance(process.Substitution, shift);
        const double deletion = ShiftedChance(process.Deletion, shift);
        const double insertion = ShiftedChance(process.Insertion, shift);
        std::vector<int> seen;
        for (const int code : truth) {
            if (Uniform() >= deletion) {
                int coded = code;
                if (Uniform() < substitution) {
                    coded = Below(process.Codes - 1);
                    coded += coded >= code ? 1 : 0;
                }
                seen.push_back(coded);
            }
            if (Uniform() < insertion && seen.size() < 99)
                seen.push_back(Below(process.Codes));
        }
        if (seen.empty())
            seen.push_back(truth.front());
        return seen;
    }

    static std::string Text(const std::vector<int>& events, char end) {
        std::string line;
        for (const int code : events)
            line += std::string(CodeNames[code]) + " ";
        line += end;
        line += '\n';
        return line;
    }

    std::mt19937_64 engine_;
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

void Coverage(const char* name, const TProcess& process, int studies, std::uint64_t seed) {
    const double truth = TrueKappa(process, seed ^ 0x9E3779B97F4A7C15ull);
    TSimulator simulator(seed);
    TProportion bySession;
    TProportion bySegment;
    for (int i = 0; i < studies; ++i) {
        const TPairReport report = RunStudy(simulator.Study(process), 0, seed + i);
        if (!report.Interval)
            continue;
        bySession.Add(Covers(*report.Interval, truth));
        TBootstrapOptions options;
        options.Seed = seed + i;
        bySegment.Add(Covers(
            BootstrapKappa(UnitsBySegment(report.Run), report.Run.CodeCount, options), truth));
    }
    std::printf("%-44s %8.4f %7.3f (%.3f) %7.3f (%.3f)\n", name, truth, bySession.Value(),
                bySession.Error(), bySegment.Value(), bySegment.Error());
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

} // namespace

int main(int argc, char** argv) {
    std::uint64_t studyCount = 400, nullPairCount = 300, seed = 20;
    if (!ReadNumberOptions(
            argc, argv,
            {{"--studies", studyCount}, {"--null-pairs", nullPairCount}, {"--seed", seed}},
            "coverage [--studies N] [--null-pairs M] [--seed X]"))
        return 2;
    const int studies = static_cast<int>(studyCount);
    const int nullPairs = static_cast<int>(nullPairCount);
    std::printf("Coverage of the 95 %% interval (2000 replicates), %d studies per scenario; "
                "Monte-Carlo standard error in parentheses\n",
                studies);
    std::printf("%-44s %8s %15s %15s\n", "scenario", "true k", "session unit", "segment unit");
    TProcess process;
    Coverage("segments independent, 20 sessions x 5", process, studies, seed);
    process.Sigma = 0.5;
    Coverage("session quality sigma 0.5, 20 x 5", process, studies, seed + 1);
    process.Sigma = 1.0;
    Coverage("session quality sigma 1, 20 x 5", process, studies, seed + 2);
    process.Sessions = 8;
    process.Segments = 12;
    Coverage("session quality sigma 1, 8 x 12", process, studies, seed + 3);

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
    return 0;
}
