/*
 * Measures a job's time and peak memory by running it in a forked child, so that one run's memory
 * does not count towards the next. The child sends its main thread's CPU time through a pipe; the
 * rest comes from wait4.
 */
#include "bench/ChildMeasure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace varnik::bench {
namespace {

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

} // namespace

TMeasure InChild(const std::function<int()>& job) {
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::cout.flush();
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (child == 0) {
        const int status = job();
        // RUSAGE_THREAD counts the calling thread alone, whereas wait4 reports the whole child.
        rusage self{};
        getrusage(RUSAGE_THREAD, &self);
        const double mainCpu = Seconds(self.ru_utime) + Seconds(self.ru_stime);
        const bool told = write(channel[1], &mainCpu, sizeof mainCpu) == sizeof mainCpu;
        // Status 3 is above the accepted 1, so a failed write fails the measurement.
        _exit(told ? status : 3);
    }
    // With this end open, a read from an empty pipe would block forever.
    close(channel[1]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1) {
        std::cerr << "the measured job failed\n";
        std::exit(2);
    }
    TMeasure measure;
    if (read(channel[0], &measure.MainCpu, sizeof measure.MainCpu) != sizeof measure.MainCpu)
        measure.MainCpu = 0.0;
    close(channel[0]);
    measure.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure.Cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200.
    measure.PeakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return measure;
}

// Each minimum is taken separately, so the figures may come from different runs.
TMeasure Fastest(int repetitions, const std::function<int()>& job) {
    TMeasure best;
    for (int r = 0; r < repetitions; ++r) {
        const TMeasure measure = InChild(job);
        if (r == 0 || measure.Wall < best.Wall)
            best.Wall = measure.Wall;
        if (r == 0 || measure.Cpu < best.Cpu)
            best.Cpu = measure.Cpu;
        if (r == 0 || measure.PeakMb < best.PeakMb)
            best.PeakMb = measure.PeakMb;
        if (r == 0 || measure.MainCpu < best.MainCpu)
            best.MainCpu = measure.MainCpu;
    }
    return best;
}

} // namespace varnik::bench
