// How often a team study's intervals cover the true kappas, and how often its leave-one-out
// flag fires: falsely, with observers of equal quality, and rightly, against one observer
// who errs twice as often. Not a test: it prints the figures docs/team.md quotes, so anyone
// can rerun them.
//   team_coverage [--studies N] [--seed X] [--jobs J] [--quick 1] [--band Z]
// --quick 1 runs only the shapes of the CI's short run; --band Z makes the exit status 1 when
// a coverage lies outside 0.95 +- Z Monte-Carlo errors, the false alarms above 0.05 + Z errors
// or the power below 0.80 - Z errors. Every pair of a simulated study runs through the road
// a pair of files runs (RunPairReport, from event files written in memory), then the team
// study over them (RunTeamStudy), as varnik-cli runs a team of event files.

#include "bench/EventObservers.h"
#include "bench/Simulation.h"
#include "core/run/AgreementRunOf.h"
#include "core/run/PairReport.h"
#include "core/team/TeamStudy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace varnik;
using namespace varnik::bench;

constexpr TErrorChances EqualRates{};
constexpr TErrorChances PoorRates{0.20, 0.10, 0.10}; // every error rate doubled

// The known process, as bench/coverage's: every segment a true sequence of 10 to 30 events,
// codes uniform over 5, 5 segments a session. Each observer codes it at its own rates; in a
// session all of an observer's chances move together on the logit scale by Sigma times a
// standard normal draw of its own.
struct TTeamProcess {
    int Sessions = 20;
    int Segments = 5;
    int MinLength = 10;
    int MaxLength = 30;
    int Codes = 5;
    double Sigma = 0.0;
    std::vector<TErrorChances> Observers;
};

class TTeamSimulator {
public:
    explicit TTeamSimulator(std::uint64_t seed) : draws_(seed) {}

    // Every observer's event file of one simulated study.
    std::vector<std::string> Study(const TTeamProcess& process) {
        std::vector<std::string> files(process.Observers.size(), EventFileHeader(process.Codes));
        std::vector<double> shifts(files.size());
        for (int s = 0; s < process.Sessions; ++s) {
            for (double& shift : shifts)
                shift = process.Sigma * draws_.Normal();
            for (int g = 0; g < process.Segments; ++g) {
                const std::vector<int> truth =
                    draws_.Sequence(process.MinLength, process.MaxLength, process.Codes);
                const char end = g + 1 == process.Segments ? '/' : ';';
                for (std::size_t o = 0; o < files.size(); ++o)
                    files[o] += SegmentLine(
                        draws_.Observe(truth, process.Codes, process.Observers[o], shifts[o]), end);
            }
        }
        return files;
    }

private:
    TEventDraws draws_;
};

// The team study of the files: every pair run as a pair of files is run (no interval of its
// own: the team makes it from the pair's units), then the team over them.
TTeamStudyResult RunTeam(const std::vector<std::string>& files, std::uint64_t seed,
                         int replicates) {
    TPairReportOptions pairOptions;
    pairOptions.Bootstrap.Replicates = 0;
    pairOptions.Null.Replicates = 0;
    TTeamStudyInput input;
    for (std::size_t o = 0; o < files.size(); ++o)
        input.Observers.push_back("observer" + std::to_string(o + 1));
    for (const auto& [first, second] : TeamPairOrder(files.size(), std::nullopt)) {
        pairOptions.LoadFile1 = [&, first = first] { return TLineList::FromText(files[first]); };
        pairOptions.LoadFile2 = [&, second = second] { return TLineList::FromText(files[second]); };
        TNotesCounter notes;
        const TPairReport report =
            RunPairReport(input.Observers[first], input.Observers[second], pairOptions, notes);
        input.Pairs.push_back({first, second, AgreementRunOf(report), std::nullopt, std::nullopt});
    }
    input.Bootstrap.Replicates = replicates;
    input.Bootstrap.Seed = seed;
    input.Null.Replicates = 0;
    return RunTeamStudy(input);
}

// The true figures of a process: those of one study of 4,000 sessions from it, as
// bench/coverage takes a pair's true kappa.
struct TTruth {
    double Team = NAN;
    double Mean = NAN;
    std::vector<double> Pairs;
};

TTruth TrueFigures(const TTeamProcess& process, std::uint64_t seed) {
    TTeamProcess large = process;
    large.Sessions = 4000;
    TTeamSimulator simulator(seed);
    const TTeamStudyResult study = RunTeam(simulator.Study(large), seed, 0);
    TTruth truth;
    truth.Team = study.Team.Kappa.value_or(NAN);
    truth.Mean = study.Mean.Kappa.value_or(NAN);
    for (const TTeamPairFigures& pair : study.Pairs)
        truth.Pairs.push_back(pair.Figure.Kappa.value_or(NAN));
    return truth;
}

// What one simulated study showed.
struct TStudyOutcome {
    TKappaInterval Team, Mean;
    std::vector<TKappaInterval> Pairs;
    std::vector<bool> Flagged; // per observer
    double LeaveOneOutLevel = 0.0;
};

TStudyOutcome Outcome(const TTeamStudyResult& study) {
    TStudyOutcome outcome;
    outcome.Team = study.Team.Interval.value_or(TKappaInterval{});
    outcome.Mean = study.Mean.Interval.value_or(TKappaInterval{});
    for (const TTeamPairFigures& pair : study.Pairs)
        outcome.Pairs.push_back(pair.Figure.Interval.value_or(TKappaInterval{}));
    outcome.Flagged.assign(study.Observers.size(), false);
    for (const TLeaveOneOut& row : study.LeaveOneOut)
        outcome.Flagged[row.Observer] = row.Flagged;
    outcome.LeaveOneOutLevel = study.LeaveOneOutLevel;
    return outcome;
}

// Study i of a shape from its own seed, so that the figures do not depend on the threads.
std::vector<TStudyOutcome> RunStudies(const TTeamProcess& process, int studies, std::uint64_t seed,
                                      int jobs) {
    std::vector<TStudyOutcome> outcomes(static_cast<std::size_t>(studies));
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) {
        threads.emplace_back([&, j] {
            for (int i = j; i < studies; i += jobs) {
                TTeamSimulator simulator(seed + static_cast<std::uint64_t>(i));
                outcomes[static_cast<std::size_t>(i)] = Outcome(
                    RunTeam(simulator.Study(process), seed + static_cast<std::uint64_t>(i), 2000));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return outcomes;
}

// A shape's tallies: the team's, the mean's and the pairs' intervals (every pair of every
// study one trial), and the studies that flagged any observer, the poor one, or another.
struct TShapeTally {
    TIntervalTally Team, Mean, Pairs;
    TProportion AnyFlag, PoorFlag, OtherFlag;
    double Level = 0.0;
};

TShapeTally Tally(const std::vector<TStudyOutcome>& outcomes, const TTruth& truth,
                  std::optional<std::size_t> poor) {
    TShapeTally tally;
    for (const TStudyOutcome& outcome : outcomes) {
        tally.Team.Add(outcome.Team, truth.Team);
        tally.Mean.Add(outcome.Mean, truth.Mean);
        for (std::size_t p = 0; p < outcome.Pairs.size(); ++p)
            tally.Pairs.Add(outcome.Pairs[p], truth.Pairs[p]);
        bool other = false;
        for (std::size_t o = 0; o < outcome.Flagged.size(); ++o)
            other |= outcome.Flagged[o] && o != poor;
        tally.AnyFlag.Add(std::find(outcome.Flagged.begin(), outcome.Flagged.end(), true) !=
                          outcome.Flagged.end());
        tally.OtherFlag.Add(other);
        if (poor)
            tally.PoorFlag.Add(outcome.Flagged[*poor]);
        tally.Level = outcome.LeaveOneOutLevel;
    }
    return tally;
}

// Within band Monte-Carlo errors of a target share on the side that fails it: sign +1 when
// the share must stay at most target (false alarms), -1 when at least (power).
bool WithinOneSidedBand(const TProportion& share, double target, int sign, double band) {
    const double error = std::sqrt(target * (1.0 - target) / share.Trials);
    return band == 0.0 || sign * (share.Value() - target) <= band * error;
}

struct TShape {
    int Observers = 3;
    int Sessions = 20;
    double Sigma = 0.0;
    bool Poor = false; // the last observer errs at PoorRates
};

std::string NameOf(const TShape& shape) {
    return "k " + std::to_string(shape.Observers) + ", " + std::to_string(shape.Sessions) +
           " sessions, sigma " + std::to_string(static_cast<int>(shape.Sigma)) +
           (shape.Poor ? ", one poor" : "");
}

bool RunShape(const TShape& shape, int studies, std::uint64_t seed, int jobs, double band) {
    TTeamProcess process;
    process.Sessions = shape.Sessions;
    process.Sigma = shape.Sigma;
    process.Observers.assign(static_cast<std::size_t>(shape.Observers), EqualRates);
    std::optional<std::size_t> poor;
    if (shape.Poor) {
        poor = process.Observers.size() - 1;
        process.Observers.back() = PoorRates;
    }
    const TTruth truth = TrueFigures(process, seed ^ 0x9E3779B97F4A7C15ull);
    const TShapeTally tally = Tally(RunStudies(process, studies, seed, jobs), truth, poor);
    std::printf("%-32s %7.4f", NameOf(shape).c_str(), truth.Team);
    PrintTally(tally.Team);
    PrintTally(tally.Mean);
    // A study's pairs share their observers: the pairs' coverage is no more certain than
    // one trial per study makes it, so its error is taken over the studies.
    const double pairs = tally.Pairs.Covered.Value();
    std::printf(" %6.3f (%.3f) %6.3f", pairs, std::sqrt(pairs * (1.0 - pairs) / studies),
                tally.Pairs.MeanWidth());
    std::printf("  %.4f %6.3f (%.3f)", tally.Level, tally.AnyFlag.Value(), tally.AnyFlag.Error());
    if (poor)
        std::printf(" %6.3f (%.3f) %6.3f (%.3f)", tally.PoorFlag.Value(), tally.PoorFlag.Error(),
                    tally.OtherFlag.Value(), tally.OtherFlag.Error());
    std::printf("\n");
    std::fflush(stdout);
    bool within =
        WithinBand(tally.Team.Covered, band) &&
        (band == 0.0 || std::fabs(pairs - 0.95) <= band * std::sqrt(0.95 * 0.05 / studies));
    within &= poor ? WithinOneSidedBand(tally.PoorFlag, 0.80, -1, band)
                   : WithinOneSidedBand(tally.AnyFlag, 0.05, +1, band);
    return within;
}

std::vector<TShape> Shapes(bool quick) {
    if (quick)
        return {{3, 20, 1.0, false}, {5, 20, 0.0, false}, {4, 5, 1.0, false}, {4, 20, 0.0, true}};
    std::vector<TShape> shapes;
    for (const bool poor : {false, true}) {
        for (const double sigma : {0.0, 1.0}) {
            for (const int observers : {3, 4, 5}) {
                for (const int sessions : {5, 8, 12, 20, 40})
                    shapes.push_back({observers, sessions, sigma, poor});
            }
        }
    }
    return shapes;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t studyCount = 400, seed = 40, jobs = 4, quick = 0, band = 0;
    if (!ReadNumberOptions(argc, argv,
                           {{"--studies", studyCount},
                            {"--seed", seed},
                            {"--jobs", jobs},
                            {"--quick", quick},
                            {"--band", band}},
                           "team_coverage [--studies N] [--seed X] [--jobs J] [--quick 1] "
                           "[--band Z]"))
        return 2;
    const int studies = static_cast<int>(studyCount);
    std::printf("Team studies of k observers, %d studies per shape: coverage of the 95 %% "
                "interval (Monte-Carlo standard error) and mean width of the team kappa, the mean "
                "of the pairwise kappas and every pair's kappa (each pair of each study one "
                "trial); the leave-one-out level and the share of studies that flag any "
                "observer; with one poor observer (the last, error rates doubled) the share "
                "that flag it and the share that flag another\n",
                studies);
    std::printf("%-32s %7s %21s %21s %21s %7s %14s %14s %14s\n", "shape", "true k",
                "team cov, width", "mean cov, width", "pairs cov, width", "level", "any flag",
                "poor flagged", "other flagged");
    bool within = true;
    std::uint64_t shapeSeed = seed * 1000;
    for (const TShape& shape : Shapes(quick != 0))
        within &= RunShape(shape, studies, shapeSeed++, std::max(1, static_cast<int>(jobs)),
                           static_cast<double>(band));
    return within ? 0 : 1;
}
