// Reading an event file token by token must be linear in its size, whatever its line
// layout: real files often hold a whole session of thousands of events on one line.
// Compares a file of short lines with the same words on one single line, at 10 and 20 MB.

#include "bench/RatioReporter.h"

#include "core/input/TokenReader.h"
#include "core/state/AnalysisState.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>

namespace {

using varnik::TAnalysisState;
using varnik::bench::TRatioTarget;

constexpr std::size_t Megabyte = 1024 * 1024;
constexpr int WordsPerShortLine = 8;

const char* const Codes[] = {"Approach", "Groom", "Play", "Rest", "Vocalise", "Withdraw"};

// The next data word: mostly codes, with segment and session ends, session labels and ","
// words as real files have them.
std::string NextWord(std::mt19937& random, long& wordsInSession) {
    const unsigned roll = random() % 100;
    ++wordsInSession;
    if (wordsInSession == 1)
        return "<s" + std::to_string(random() % 1000) + ">";
    if (roll < 4)
        return std::string(Codes[random() % 6]) + ";";
    if (roll < 6)
        return ";";
    if (roll < 8)
        return ",";
    if (roll == 8 && wordsInSession > 2000) {
        wordsInSession = 0;
        return "/";
    }
    return Codes[random() % 6];
}

// A data part of about `bytes` bytes; words per line 0 puts everything on one line.
std::string MakeDataPart(std::size_t bytes, int wordsPerLine) {
    std::mt19937 random(20240601);
    std::string text;
    text.reserve(bytes + 64);
    long wordsInSession = 0;
    int wordsInLine = 0;
    while (text.size() < bytes) {
        if (wordsInLine > 0)
            text += wordsPerLine > 0 && wordsInLine % wordsPerLine == 0 ? '\n' : ' ';
        text += NextWord(random, wordsInSession);
        ++wordsInLine;
    }
    text += " /\n";
    return text;
}

void ReadToExhaustion(benchmark::State& run, std::size_t megabytes, int wordsPerLine) {
    const std::string text = MakeDataPart(megabytes * Megabyte, wordsPerLine);
    TAnalysisState state;
    state.FileLines[1] = varnik::TLineList::FromText(text);
    long tokens = 0;
    for (auto _ : run) {
        varnik::ResetReader(state, 1, true);
        tokens = 0;
        do {
            benchmark::DoNotOptimize(varnik::ReadToken(state, 1));
            ++tokens;
        } while (!state.FileExhausted[1]);
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations() * text.size()));
    run.counters["tokens"] = static_cast<double>(tokens);
}

void Register(const char* name, std::size_t megabytes, int wordsPerLine) {
    benchmark::RegisterBenchmark(name, ReadToExhaustion, megabytes, wordsPerLine)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    Register("read/short_lines/10MB", 10, WordsPerShortLine);
    Register("read/single_line/10MB", 10, 0);
    Register("read/short_lines/20MB", 20, WordsPerShortLine);
    Register("read/single_line/20MB", 20, 0);
    return varnik::bench::RunWithRatios(
        argc, argv, 5,
        {
            {"single line / short lines, 10 MB", "read/single_line/10MB", "read/short_lines/10MB",
             TRatioTarget::AtMost, 1.5},
            {"single line / short lines, 20 MB", "read/single_line/20MB", "read/short_lines/20MB",
             TRatioTarget::AtMost, 1.5},
            {"20 MB / 10 MB, short lines", "read/short_lines/20MB", "read/short_lines/10MB",
             TRatioTarget::AtMost, 2.2},
            {"20 MB / 10 MB, single line", "read/single_line/20MB", "read/single_line/10MB",
             TRatioTarget::AtMost, 2.2},
        });
}
