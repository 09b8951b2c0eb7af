// How often a timed study's session interval covers the true kappa. Not a test: it prints the
// figures docs/inference.md and docs/timed.md quote, so anyone can rerun them.
//   timed_coverage [--studies N] [--seed X] [--quick 1] [--band Z]
// Each simulated study runs through the road of varnik-cli timed --report-dir (the timed run,
// then the interval over sessions with its defaults), from timed events made in memory.
// --quick 1 runs only the shapes of the CI's short run; --band Z makes the exit status 1 when
// a default interval's coverage lies outside 0.95 +- Z Monte-Carlo errors.

#include "bench/Simulation.h"
#include "core/agreement/KappaInterval.h"
#include "core/run/AgreementRunOf.h"
#include "core/run/TimedChance.h"
#include "core/run/TimedRun.h"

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

// The known process. A session is a true stream of Length events, codes uniform over Codes,
// the gaps between onsets exponential with mean Gap seconds. Each observer sees every event
// with chances of coding another code (Substitution), missing it (Deletion) and adding an
// event of its own after it (Insertion, at a uniform point of the gap to the next event); an
// event seen is placed at its true onset plus a normal error of SD Jitter seconds. Observers do
// better in some sessions than in others: each observer's three chances move together in a
// session, on the logit scale, by Sigma times a standard normal draw z, and its Jitter is
// scaled by exp(Sigma z / 2).
struct TProcess {
    int Sessions = 20;
    int MinLength = 20;
    int MaxLength = 60;
    int Codes = 5;
    double Gap = 3.0;
    double Jitter = 0.5;
    double Substitution = 0.10;
    double Deletion = 0.05;
    double Insertion = 0.05;
    double Sigma = 0.0;
};

constexpr double Tolerance = 2.0; // the default of varnik-cli timed

class TSimulator {
public:
    explicit TSimulator(std::uint64_t seed) : engine_(seed) {}

    TTimedStudy Study(const TProcess& process) {
        TTimedStudy study;
        for (int c = 0; c < process.Codes; ++c)
            study.Codes.push_back(std::string(1, static_cast<char>('A' + c)));
        for (int s = 0; s < process.Sessions; ++s) {
            TTimedSession session;
            session.Name = std::to_string(s + 1);
            session.ObserverNames = {"first", "second"};
            const std::vector<std::pair<double, int>> truth = Stream(process);
            for (std::size_t o = 0; o < 2; ++o)
                session.Events[o] = Observe(truth, process, process.Sigma * Normal(), study.Codes);
            study.Sessions.push_back(std::move(session));
        }
        return study;
    }

private:
    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    double Normal() { return std::normal_distribution<double>(0.0, 1.0)(engine_); }
    double Exponential(double mean) {
        return std::exponential_distribution<double>(1.0 / mean)(engine_);
    }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

    // The true events: (onset, code) in order of onset.
    std::vector<std::pair<double, int>> Stream(const TProcess& process) {
        const int length = process.MinLength + Below(process.MaxLength - process.MinLength + 1);
        std::vector<std::pair<double, int>> events;
        double onset = 0.0;
        for (int e = 0; e < length; ++e) {
            onset += Exponential(process.Gap);
            events.emplace_back(onset, Below(process.Codes));
        }
        return events;
    }

    std::vector<TTimedEvent> Observe(const std::vector<std::pair<double, int>>& truth,
                                     const TProcess& process, double shift,
                                     const std::vector<std::string>& codes) {
        const double substitution = ShiftedChance(process.Substitution, shift);
        const double deletion = ShiftedChance(process.Deletion, shift);
        const double insertion = ShiftedChance(process.Insertion, shift);
        const double jitter = process.Jitter * std::exp(shift / 2.0);
        std::vector<TTimedEvent> seen;
        for (std::size_t e = 0; e < truth.size(); ++e) {
            const auto [onset, code] = truth[e];
            if (Uniform() >= deletion) {
                int coded = code;
                if (Uniform() < substitution) {
                    coded = Below(process.Codes - 1);
                    coded += coded >= code ? 1 : 0;
                }
                seen.push_back({codes[static_cast<std::size_t>(coded)],
                                std::max(0.0, onset + jitter * Normal()),
                                {},
                                {},
                                {}});
            }
            if (Uniform() < insertion) {
                const double next = e + 1 < truth.size() ? truth[e + 1].first : onset + process.Gap;
                seen.push_back({codes[static_cast<std::size_t>(Below(process.Codes))],
                                onset + Uniform() * (next - onset),
                                {},
                                {},
                                {}});
            }
        }
        std::stable_sort(seen.begin(), seen.end(), [](const TTimedEvent& a, const TTimedEvent& b) {
            return a.Onset < b.Onset;
        });
        return seen;
    }

    std::mt19937_64 engine_;
};

TTimedRunResult Run(const TTimedStudy& study) {
    TTimedRunOptions options;
    options.Tolerance = Tolerance;
    TNotesCounter notes;
    return RunTimedStudy(study, options, notes);
}

// The true kappa of a process: the kappa of one very large study from it.
double TrueKappa(const TProcess& process, std::uint64_t seed) {
    TProcess large = process;
    large.Sessions = 20000;
    TSimulator simulator(seed);
    return Run(simulator.Study(large)).Summary.Kappa.value_or(NAN);
}

// The default interval (as the report gives it) and beside it the jackknife-t and the
// percentile bootstrap over sessions: coverage, mean width, and the share of default
// intervals wholly below the true kappa.
bool Coverage(const char* name, const TProcess& process, int studies, std::uint64_t seed,
              double band) {
    const double truth = TrueKappa(process, seed ^ 0x9E3779B97F4A7C15ull);
    TSimulator simulator(seed);
    TIntervalTally chosen, jackknife, bootstrap;
    TProportion below;
    const char* method = "";
    for (int i = 0; i < studies; ++i) {
        const TTimedRunResult run = Run(simulator.Study(process));
        TBootstrapOptions options; // 2000 replicates, 0.95, as varnik-cli timed
        options.Seed = seed + static_cast<std::uint64_t>(i);
        const TKappaInterval interval = BootstrapSessions(run, options);
        method = IntervalMethodName(interval.Method);
        chosen.Add(interval, truth);
        below.Add(interval.Defined && interval.High < truth);
        const TBootstrapUnits units = UnitsBySession(AgreementRunOf(run, TTimedRunOptions{}));
        jackknife.Add(JackknifeTInterval(units, run.CodeCount, options), truth);
        bootstrap.Add(BootstrapKappa(units, run.CodeCount, options), truth);
    }
    std::printf("%-26s %7.4f %-20s", name, truth, method);
    PrintTally(chosen);
    std::printf(" %6.3f", below.Value());
    PrintTally(jackknife);
    PrintTally(bootstrap);
    std::printf("\n");
    return WithinBand(chosen.Covered, band);
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t studyCount = 400, seed = 30, quick = 0, band = 0;
    if (!ReadNumberOptions(
            argc, argv,
            {{"--studies", studyCount}, {"--seed", seed}, {"--quick", quick}, {"--band", band}},
            "timed_coverage [--studies N] [--seed X] [--quick 1] [--band Z]"))
        return 2;
    const int studies = static_cast<int>(studyCount);
    std::printf("Coverage of the 95 %% session interval, T = 2 s, %d studies per scenario: the "
                "default interval (its kind, coverage with its Monte-Carlo standard error, mean "
                "width, share wholly below), the jackknife-t and the percentile bootstrap (2000 "
                "replicates)\n",
                studies);
    std::printf("%-26s %7s %-20s %21s %6s %21s %21s\n", "scenario", "true k", "default interval",
                "default cov, width", "below", "jackknife-t, width", "bootstrap, width");
    const std::vector<int> sessions =
        quick != 0 ? std::vector<int>{5, 40} : std::vector<int>{5, 8, 12, 20, 30, 40};
    bool within = true;
    for (const double sigma : {0.0, 1.0}) {
        if (quick != 0 && sigma == 0.0)
            continue;
        for (const int count : sessions) {
            TProcess process;
            process.Sessions = count;
            process.Sigma = sigma;
            const std::string name = "sigma " + std::to_string(static_cast<int>(sigma)) + ", " +
                                     std::to_string(count) + " sessions";
            within &= Coverage(name.c_str(), process, studies, seed++, static_cast<double>(band));
        }
    }
    return within ? 0 : 1;
}
