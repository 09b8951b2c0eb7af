#pragma once
// The console report of a benchmark program, followed by the ratios between its benchmarks
// that the performance targets are stated in. Ratios are only meaningful between runs of
// the same program on the same machine at the same time, so each program prints its own.

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace varnik::bench {

// Times are CPU times: on a shared machine the wall clock also counts the time other
// programs had the processor.
// time(Numerator) / time(Denominator) must stay at or below Limit, or at or above it. A
// rate target ("A at least as fast as B") is time(B) / time(A) at least 1. With no
// Denominator the target is a time budget: time(Numerator) / Limit seconds at most 1.
struct TRatioTarget {
    enum TBound { AtMost, AtLeast };
    std::string Label;
    std::string Numerator;
    std::string Denominator;
    TBound Bound;
    double Limit;
};

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit TRatioReporter(std::vector<TRatioTarget> targets);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    // CPU seconds per iteration of the fastest repetition of one benchmark, or a negative number
    // when it did not run. The fastest is the least disturbed by whatever else the machine
    // was doing; the median stands in when only aggregates were reported.
    double SecondsOf(const std::string& name) const;
    void PrintTarget(std::ostream& out, const TRatioTarget& target) const;

    std::vector<TRatioTarget> targets_;
    std::map<std::string, std::vector<double>> seconds_;
    std::map<std::string, double> medianSeconds_;
};

// Runs the program's benchmarks with a TRatioReporter, `repetitions` times each unless the
// command line says otherwise; returns the exit status.
int RunWithRatios(int argc, char** argv, int repetitions, std::vector<TRatioTarget> targets);

} // namespace varnik::bench
