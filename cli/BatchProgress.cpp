/*
 * Rewrites one terminal line with the pairs done, the time elapsed and an estimate of the time
 * left. Update limits its own rate and can be called after every pair; Finish ends the line and
 * does nothing if none is showing, so the destructor may repeat it. ProgressWanted decides whether
 * the line is shown at all.
 */
#include "cli/BatchProgress.h"

#include <iostream>
#include <string>

namespace varnik::cli {
namespace {

// Rounds to the nearest second; minutes run on past an hour: 59.6 gives "1:00", 3725 gives
// "62:05".
std::string Clock(double seconds) {
    const long whole = static_cast<long>(seconds + 0.5);
    const long minutes = whole / 60;
    const long rest = whole % 60;
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

} // namespace

TBatchProgress::TBatchProgress(std::ostream& err, std::size_t total, bool enabled)
    : err_(err), total_(total), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

void TBatchProgress::Update(std::size_t done) {
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A few lines a second are enough to read; thousands of small pairs would flood the
    // terminal.
    if (shown_ && done < total_ && now - lastShown_ < std::chrono::milliseconds(100))
        return;
    lastShown_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    err_ << '\r' << done << " of " << total_ << " pairs, " << Clock(elapsed) << " elapsed";
    // Assumes the remaining pairs take the average time so far: 10 of 40 done in 30 s leaves 30 /
    // 10 * 30 = 90 s, "1:30". With none done the division would be by zero.
    if (done > 0 && done < total_)
        err_ << ", about "
             << Clock(elapsed / static_cast<double>(done) * static_cast<double>(total_ - done))
             << " left";
    // Clears what a longer line before left behind.
    err_ << "\x1b[K" << std::flush;
    shown_ = true;
}

void TBatchProgress::Finish() {
    if (shown_)
        err_ << '\n' << std::flush;
    shown_ = false;
}

bool ProgressWanted(const std::ostream& err, bool tableOnStdout) {
    // Compared by address, so a test's string stream never counts as a terminal.
    const bool standardError = &err == &std::cerr;
    return ProgressWanted(standardError, standardError ? StandardTerminals() : TTerminals{},
                          tableOnStdout);
}

bool ProgressWanted(bool errIsStandardError, const TTerminals& terminals, bool tableOnStdout) {
    return errIsStandardError && terminals.ErrIsTerminal &&
           !(tableOnStdout && terminals.OutIsSameTerminal);
}

} // namespace varnik::cli
