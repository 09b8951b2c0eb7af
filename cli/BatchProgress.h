#pragma once
// The progress of a batch on a terminal: pairs done of all, time so far and an estimate of
// the time left, rewritten in place on one line.

#include "core/io/SystemFiles.h"
#include <chrono>
#include <cstddef>

#include <iosfwd>

namespace varnik::cli {

class TBatchProgress {
public:
    // Shows nothing when not enabled (stderr is not a terminal).
    TBatchProgress(std::ostream& err, std::size_t total, bool enabled);
    ~TBatchProgress() { Finish(); }
    TBatchProgress(const TBatchProgress&) = delete;
    TBatchProgress& operator=(const TBatchProgress&) = delete;

    // Shows done of total, at most about ten times a second (always the last).
    void Update(std::size_t done);
    // Ends the line, so what follows starts on a fresh one.
    void Finish();

private:
    std::ostream& err_;
    std::size_t total_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
};

// Whether a batch shows its progress on err: only when err is the standard error stream and
// that is a terminal, and not when the table goes to the standard output and that is the
// same terminal (the rows and the progress line would run together).
bool ProgressWanted(const std::ostream& err, bool tableOnStdout);

// The same decision from the facts about the terminals.
bool ProgressWanted(bool errIsStandardError, const TTerminals& terminals, bool tableOnStdout);

} // namespace varnik::cli
