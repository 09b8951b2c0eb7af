// The level and the power of the chance baseline's p-value, by simulation, in the shapes where
// a null is hardest to get right: pairs of many segments (where the budget cuts the
// replicates), pairs of few segments, timed studies of few sessions. Not a test: it prints the
// figures docs/inference.md quotes, so anyone can rerun them; with --check 1 it exits 1 when a
// level lies above 0.05 plus E (--band, 2) Monte-Carlo standard errors (scripts/sim-null.sh,
// in CI). --quick 1: only the shapes of the short run, independent observers only.
//   null_level [--studies N] [--large-studies M] [--seed X] [--threads T] [--quick 1]
//              [--check 1] [--band E]
// Each simulated pair is opened, checked, aligned and fitted as varnik-cli does it, from event
// files written in memory, and its null drawn by the same core function the report calls.

#include "bench/Simulation.h"
#include "core/base/NotesSink.h"
#include "core/run/PermutationNull.h"
#include "core/run/Road.h"
#include "core/run/TimedChance.h"
#include "core/run/TimedRun.h"
#include "core/state/AnalysisState.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace varnik;
using namespace varnik::bench;

// The known process. A segment (a timed session) is a true sequence of MinLength to MaxLength
// events, codes uniform over Codes. Each observer codes each event differently with chance
// Substitution, misses it with chance Deletion and adds one after it with chance Insertion.
// Independent observers code true sequences of their own; agreeing observers the same one.
struct TShape {
    const char* Name;
    int Sessions;
    int Segments; // per session; timed: 1
    int MinLength;
    int MaxLength;
    double AgreeingSubstitution; // set so that the power is neither 0 nor 1
    bool Timed = false;
    bool Quick = false; // in the short run of CI
    // Not 0: the null's budget holds this many replicates' cells (n times the mean cells of a
    // pairing each), so that a small pair shows the t-based p of a budget cut short.
    int BudgetReplicates = 0;
};

constexpr int Codes = 5;
constexpr double Deletion = 0.05;
constexpr double Insertion = 0.05;
constexpr double IndependentSubstitution = 0.10;
constexpr double Gap = 3.0;       // seconds between true onsets, mean (exponential)
constexpr double Jitter = 0.5;    // seconds, SD of an observer's onset error
constexpr double Tolerance = 2.0; // the default of varnik-cli timed
constexpr int Replicates = 200;   // the default of --null

class TObserverModel {
public:
    explicit TObserverModel(std::uint64_t seed) : engine_(seed) {}

    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    double Normal() { return std::normal_distribution<double>(0.0, 1.0)(engine_); }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

    std::vector<int> Truth(const TShape& shape) {
        std::vector<int> codes(static_cast<std::size_t>(
            shape.MinLength + Below(shape.MaxLength - shape.MinLength + 1)));
        for (int& code : codes)
            code = Below(Codes);
        return codes;
    }

    // A segment holds at most 100 events: additions stop there.
    static constexpr std::size_t MaxSeen = 100;

    struct TSeen {
        std::size_t At; // the true event it is (or follows, when Added)
        int Code;
        bool Added;
    };

    // What an observer codes of the truth.
    std::vector<TSeen> Observe(const std::vector<int>& truth, double substitution) {
        std::vector<TSeen> seen;
        for (std::size_t e = 0; e < truth.size() && seen.size() < MaxSeen; ++e) {
            if (Uniform() >= Deletion) {
                int code = truth[e];
                if (Uniform() < substitution) {
                    code = Below(Codes - 1);
                    code += code >= truth[e] ? 1 : 0;
                }
                seen.push_back({e, code, false});
            }
            if (Uniform() < Insertion && seen.size() < MaxSeen)
                seen.push_back({e, Below(Codes), true});
        }
        if (seen.empty())
            seen.push_back({0, truth.front(), false});
        return seen;
    }

private:
    std::mt19937_64 engine_;
};

// One study's figures: the p-value of the null as the report gives it, its form, and (where the
// budget cut the replicates) the p-value of the null with every replicate asked.
struct TOutcome {
    std::optional<double> P;
    std::string Form;
    std::optional<double> FullP;
};

std::string EventFileHeader() {
    std::string header = "Event";
    for (int c = 0; c < Codes; ++c)
        header += std::string(" C") + static_cast<char>('0' + c);
    return header + " ;\n";
}

TOutcome ClassicStudy(const TShape& shape, bool agreeing, std::uint64_t seed, bool full) {
    TObserverModel model(seed);
    std::string first = EventFileHeader();
    std::string second = first;
    const double substitution = agreeing ? shape.AgreeingSubstitution : IndependentSubstitution;
    std::array<double, 2> events{0.0, 0.0};
    const auto write = [&](std::string& file, std::size_t o, const std::vector<int>& truth,
                           const char* end) {
        for (const TObserverModel::TSeen& event : model.Observe(truth, substitution)) {
            file += 'C';
            file += std::to_string(event.Code);
            file += ' ';
            ++events[o];
        }
        file += end;
    };
    for (int s = 0; s < shape.Sessions; ++s)
        for (int g = 0; g < shape.Segments; ++g) {
            const std::vector<int> truth = model.Truth(shape);
            const std::vector<int> other = agreeing ? truth : model.Truth(shape);
            const char* end = g + 1 == shape.Segments ? "/\n" : ";\n";
            write(first, 0, truth, end);
            write(second, 1, other, end);
        }
    auto state = std::make_unique<TAnalysisState>();
    if (!OpenFilePair(*state, TLineList::FromText(first), TLineList::FromText(second)).Accepted())
        return {};
    TNotesCounter notes;
    TRunResult run;
    RunAcceptedPair(*state, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{}, notes,
                    &run);
    if (!run.Kappa.Defined())
        return {};
    const double kappa = run.Kappa.Kappa();
    const TNullOptions options{Replicates, seed};
    const double replicateCells = events[0] * events[1] / (shape.Sessions * shape.Segments);
    const double budget =
        shape.BudgetReplicates ? shape.BudgetReplicates * replicateCells : NullCellBudget;
    const TKappaNull null =
        PermutationNull(*state, TTieRule::SubstituteDeleteInsert, kappa, options, budget);
    TOutcome outcome{null.PValue, null.PValueForm, null.PValue};
    if (full && null.PValueForm == PValueT)
        outcome.FullP =
            PermutationNull(*state, TTieRule::SubstituteDeleteInsert, kappa, options, 1e300).PValue;
    return outcome;
}

// A timed session's events for one observer: onsets are the true onsets plus jitter, an added
// event at a uniform point of the gap to the next true event.
std::vector<TTimedEvent> TimedEvents(TObserverModel& model, const std::vector<int>& truth,
                                     const std::vector<double>& onsets, double substitution,
                                     const std::vector<std::string>& codes) {
    std::vector<TTimedEvent> events;
    for (const TObserverModel::TSeen& event : model.Observe(truth, substitution)) {
        const double at = onsets[event.At];
        const double next = event.At + 1 < onsets.size() ? onsets[event.At + 1] : at + Gap;
        const double onset = event.Added ? at + model.Uniform() * (next - at)
                                         : std::max(0.0, at + Jitter * model.Normal());
        events.push_back({codes[static_cast<std::size_t>(event.Code)], onset, {}, {}, {}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TTimedEvent& a, const TTimedEvent& b) { return a.Onset < b.Onset; });
    return events;
}

TOutcome TimedStudy(const TShape& shape, bool agreeing, std::uint64_t seed) {
    TObserverModel model(seed);
    TTimedStudy study;
    for (int c = 0; c < Codes; ++c)
        study.Codes.push_back(std::string(1, static_cast<char>('A' + c)));
    const double substitution = agreeing ? shape.AgreeingSubstitution : IndependentSubstitution;
    const auto stream = [&] {
        std::pair<std::vector<int>, std::vector<double>> truth{model.Truth(shape), {}};
        double onset = 0.0;
        for (std::size_t e = 0; e < truth.first.size(); ++e) {
            onset += -Gap * std::log(1.0 - model.Uniform());
            truth.second.push_back(onset);
        }
        return truth;
    };
    for (int s = 0; s < shape.Sessions; ++s) {
        TTimedSession session;
        session.Name = std::to_string(s + 1);
        session.ObserverNames = {"first", "second"};
        const auto truth = stream();
        const auto other = agreeing ? truth : stream();
        session.Events[0] =
            TimedEvents(model, truth.first, truth.second, substitution, study.Codes);
        session.Events[1] =
            TimedEvents(model, other.first, other.second, substitution, study.Codes);
        study.Sessions.push_back(std::move(session));
    }
    TTimedRunOptions options;
    options.Tolerance = Tolerance;
    TNotesCounter notes;
    const TTimedRunResult run = RunTimedStudy(study, options, notes);
    if (!run.Summary.Kappa)
        return {};
    const TKappaNull null = PermutationNullKappa(study, options, run.Summary.Kappa,
                                                 {Replicates, seed}, TimedNullCellBudget(run));
    return {null.PValue, null.PValueForm, null.PValue};
}

// The studies' outcomes, study i seeded seed + i whatever the threads.
std::vector<TOutcome> Simulate(const TShape& shape, bool agreeing, int studies, std::uint64_t seed,
                               unsigned threads) {
    std::vector<TOutcome> outcomes(static_cast<std::size_t>(studies));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < studies; i = next++) {
            const std::uint64_t study = seed + static_cast<std::uint64_t>(i);
            outcomes[static_cast<std::size_t>(i)] =
                shape.Timed ? TimedStudy(shape, agreeing, study)
                            : ClassicStudy(shape, agreeing, study, agreeing);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work);
    for (std::thread& thread : pool)
        thread.join();
    return outcomes;
}

// The share of studies with p at or below alpha (no p-value counts as not rejecting).
TProportion Rejected(const std::vector<TOutcome>& outcomes, double alpha, bool full = false) {
    TProportion share;
    for (const TOutcome& outcome : outcomes) {
        const std::optional<double>& p = full ? outcome.FullP : outcome.P;
        share.Add(p && *p <= alpha);
    }
    return share;
}

// The forms used, most used first, as "t 38, permutation 2".
std::string Forms(const std::vector<TOutcome>& outcomes) {
    std::map<std::string, int> counts;
    for (const TOutcome& outcome : outcomes)
        ++counts[outcome.Form.empty() ? "undefined" : outcome.Form];
    std::vector<std::pair<int, std::string>> sorted;
    for (const auto& [form, count] : counts)
        sorted.emplace_back(-count, form);
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const auto& [count, form] : sorted)
        text += (text.empty() ? "" : ", ") + form + " " + std::to_string(-count);
    return text;
}

struct TRunSettings {
    int Studies = 1000;
    int LargeStudies = 100;
    std::uint64_t Seed = 40;
    unsigned Threads = 4;
    bool Quick = false;
    bool Check = false;
    double BandErrors = 2.0; // a level above 0.05 plus this many standard errors fails
};

// One shape: its level (independent observers) and power (agreeing); false when the level
// lies above 0.05 + BandErrors standard errors of a share of 0.05 among the pairs.
bool RunShape(const TShape& shape, bool large, const TRunSettings& settings, std::uint64_t seed) {
    const int studies = large ? settings.LargeStudies : settings.Studies;
    if (studies == 0)
        return true;
    const std::vector<TOutcome> independent =
        Simulate(shape, false, studies, seed, settings.Threads);
    const TProportion level = Rejected(independent, 0.05);
    const TProportion level01 = Rejected(independent, 0.01);
    const double band = 0.05 + settings.BandErrors * std::sqrt(0.05 * 0.95 / studies);
    const bool held = !(level.Value() > band);
    std::printf("%-26s %6d  %-24s %6.3f (%.3f) %6.3f", shape.Name, studies,
                Forms(independent).c_str(), level.Value(), level.Error(), level01.Value());
    if (!settings.Quick) {
        const std::vector<TOutcome> agreeing =
            Simulate(shape, true, studies, seed + 0x5DEECE66Dull, settings.Threads);
        const TProportion power = Rejected(agreeing, 0.01);
        const TProportion fullPower = Rejected(agreeing, 0.01, true);
        std::printf("   %6.3f (%.3f)", power.Value(), power.Error());
        // Only a null the budget cut has another to compare with.
        if (std::any_of(agreeing.begin(), agreeing.end(),
                        [](const TOutcome& outcome) { return outcome.Form == PValueT; }))
            std::printf(" %6.3f (%.3f)", fullPower.Value(), fullPower.Error());
        else
            std::printf(" %15s", "the same");
    }
    std::printf("%s\n", held || !settings.Check ? "" : "   LEVEL ABOVE ITS BAND");
    std::fflush(stdout);
    return held;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t studies = 1000, largeStudies = 100, seed = 40, threads = 4, quick = 0, check = 0,
                  band = 2;
    if (!ReadNumberOptions(argc, argv,
                           {{"--studies", studies},
                            {"--large-studies", largeStudies},
                            {"--seed", seed},
                            {"--threads", threads},
                            {"--quick", quick},
                            {"--check", check},
                            {"--band", band}},
                           "null_level [--studies N] [--large-studies M] [--seed X] "
                           "[--threads T] [--quick 1] [--check 1] [--band E]"))
        return 2;
    const TRunSettings settings{static_cast<int>(studies),
                                static_cast<int>(largeStudies),
                                seed,
                                static_cast<unsigned>(std::max<std::uint64_t>(threads, 1)),
                                quick != 0,
                                check != 0,
                                static_cast<double>(band)};
    // name, sessions, segments, lengths, agreeing observers' substitution chance.
    const std::vector<TShape> small{
        {"20 x 10, 5-60 events", 20, 10, 5, 60, 0.45, false, true},
        {"20 x 10, budget of 25", 20, 10, 5, 60, 0.45, false, true, 25},
        {"40 x 10 x 50", 40, 10, 50, 50, 0.67},
        {"40 x 10 x 50, budget of 25", 40, 10, 50, 50, 0.67, false, false, 25},
        {"2 x 3, 10-30 events", 2, 3, 10, 30, 0.35, false, true},
        {"3 x 3, 10-30 events", 3, 3, 10, 30, 0.4, false, true},
        {"1 x 6, 10-30 events", 1, 6, 10, 30, 0.35, false, true},
        {"5 x 2, 10-30 events", 5, 2, 10, 30, 0.4, false, true},
        {"timed, 2 sessions", 2, 1, 20, 60, 0.3, true, true},
        {"timed, 3 sessions", 3, 1, 20, 60, 0.3, true, true},
        {"timed, 4 sessions", 4, 1, 20, 60, 0.3, true, true},
        {"timed, 5 sessions", 5, 1, 20, 60, 0.6, true, true},
        {"timed, 10 sessions", 10, 1, 20, 60, 0.74, true, true},
        {"timed, 20 sessions", 20, 1, 20, 60, 0.76, true},
    };
    const std::vector<TShape> large{
        {"100 x 10 x 50", 100, 10, 50, 50, 0.69},
        {"200 x 100 x 20-100", 200, 100, 20, 100, 0.407},
    };
    std::printf("Level and power of the null's p-value, %d replicates asked; level: share of "
                "independent pairs with p <= 0.05 (and <= 0.01); power: share of agreeing pairs "
                "with p <= 0.01, with the null's budget and with every replicate re-aligned; "
                "Monte-Carlo standard error in parentheses\n",
                Replicates);
    std::printf("%-26s %6s  %-24s %15s %6s   %15s %15s\n", "shape (sessions x segments)", "pairs",
                "p-value forms", "level 0.05", "0.01", "power", "power, full");
    bool held = true;
    std::uint64_t shapeSeed = settings.Seed * 1000003ull;
    for (const TShape& shape : small) {
        shapeSeed += 7919;
        if (!settings.Quick || shape.Quick)
            held = RunShape(shape, false, settings, shapeSeed) && held;
    }
    if (!settings.Quick)
        for (const TShape& shape : large)
            held = RunShape(shape, true, settings, shapeSeed += 7919) && held;
    return settings.Check && !held ? 1 : 0;
}
