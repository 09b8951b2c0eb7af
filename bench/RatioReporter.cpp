/*
 * Collects CPU times while the benchmark library reports its runs, then prints each target's ratio
 * after the usual table. ReportRuns fills the two maps, and Finalize reads them once the runs are
 * over. RunWithRatios sets the default flags and drives the whole sequence.
 */
#include "bench/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace varnik::bench {

TRatioReporter::TRatioReporter(std::vector<TRatioTarget> targets)
    : ConsoleReporter(OO_Tabular), targets_(std::move(targets)) {}

void TRatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Failed runs have no usable time, and zero iterations would divide by zero below.
        if (run.error_occurred || run.iterations == 0)
            continue;
        const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
        // The key is the registered name, shared by all repetitions of a benchmark, so a target
        // must spell it exactly.
        if (run.run_type == Run::RT_Iteration)
            seconds_[run.run_name.function_name].push_back(seconds);
        else if (run.aggregate_name == "median")
            medianSeconds_[run.run_name.function_name] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
}

double TRatioReporter::SecondsOf(const std::string& name) const {
    const auto found = seconds_.find(name);
    if (found == seconds_.end() || found->second.empty()) {
        // Only the aggregates were shown (--benchmark_display_aggregates_only).
        const auto median = medianSeconds_.find(name);
        return median == medianSeconds_.end() ? -1.0 : median->second;
    }
    return *std::min_element(found->second.begin(), found->second.end());
}

void TRatioReporter::PrintTarget(std::ostream& out, const TRatioTarget& target) const {
    char line[160];
    // For a budget, Limit takes the denominator's place and the ratio is held against 1: 1.5 s
    // with a Limit of 2.0 gives 0.750, which is met.
    const bool budget = target.Denominator.empty();
    const double numerator = SecondsOf(target.Numerator);
    const double denominator = budget ? target.Limit : SecondsOf(target.Denominator);
    // Catches the -1 of SecondsOf and keeps zero out of the division.
    if (numerator <= 0.0 || denominator <= 0.0) {
        std::snprintf(line, sizeof line, "  %-44s not measured (filtered out)\n",
                      target.Label.c_str());
        out << line;
        return;
    }
    const double ratio = numerator / denominator;
    const double limit = budget ? 1.0 : target.Limit;
    const bool atMost = budget || target.Bound == TRatioTarget::AtMost;
    // Compares the unrounded ratio, so 1.0004 against at most 1 prints as 1.000 and still counts
    // as missed.
    const bool met = atMost ? ratio <= limit : ratio >= limit;
    std::snprintf(line, sizeof line, "  %-44s %6.3f  (target %s %.2f)  %s\n", target.Label.c_str(),
                  ratio, atMost ? "<=" : ">=", limit, met ? "met" : "MISSED");
    out << line;
}

void TRatioReporter::Finalize() {
    std::ostream& out = GetOutputStream();
    out << "\nRatios of CPU time per iteration (fastest repetition of each, or the median when\n"
           "only aggregates were shown), this run:\n";
    for (const TRatioTarget& target : targets_)
        PrintTarget(out, target);
    out.flush();
    ConsoleReporter::Finalize();
}

int RunWithRatios(int argc, char** argv, int repetitions, std::vector<TRatioTarget> targets) {
    // Flags given on the command line come later and win over these defaults. Interleaving
    // the repetitions spreads a passing load over all benchmarks instead of one.
    std::string repetitionsFlag = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string interleaveFlag = "--benchmark_enable_random_interleaving=true";
    // Holds pointers into the two flag strings, which must therefore stay alive while the
    // arguments are in use.
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, {repetitionsFlag.data(), interleaveFlag.data()});
    // Keeps argv[argc] null, as for main; the null is not counted, so an argc of 2 becomes 4.
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever remains ends the program before
    // anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    TRatioReporter reporter(std::move(targets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace varnik::bench
