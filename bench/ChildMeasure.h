#pragma once
// A job measured in a child process of its own, so that its processor time and its peak
// memory are its alone: for the benchmarks whose targets are stated in wall time across
// threads, in CPU time of a whole command, or in peak memory per process.

#include <functional>

namespace varnik::bench {

struct TMeasure {
    double Wall = 0.0; // seconds
    double Cpu = 0.0;  // user + system seconds of the child
    double PeakMb = 0.0;
    double MainCpu = 0.0; // CPU seconds of the child's calling thread (not its other threads)
};

// Runs job in a child process; its exit status must be 0 or 1 (a refusal the job expects).
TMeasure InChild(const std::function<int()>& job);

// The job repeated, each figure the least of the repetitions.
TMeasure Fastest(int repetitions, const std::function<int()>& job);

} // namespace varnik::bench
