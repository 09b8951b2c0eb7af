// Two arbitrary files through the whole input road and, when the pair is accepted, the
// run: only the system's own errors (VarnikError) may come out, never a crash or a hang.
// An accepted pair must also run through: the run checks nothing again, so a range error
// there would mean the check pass let something through. The run from the segments the
// check pass kept must write what a run that reads both files again writes.
//
// The problem check reads the same pair: it must give every problem a place inside its file
// and find an error exactly when opening the pair is refused or its run stops on an empty
// code.
//
// The input is file 1, a line "#####", then file 2; without that line both files are the
// input itself. The weight preset, the tie rule and the Notes options are drawn from a hash
// of the input, so every input runs with one fixed choice of them.

#include "core/base/Errors.h"
#include "core/base/NotesSink.h"
#include "core/check/ProblemCheck.h"
#include "core/run/Road.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

varnik::TAnalysisOptions OptionsFor(std::uint32_t hash) {
    varnik::TAnalysisOptions options;
    options.ShowAlign = hash & 1;
    options.ShowDLPMatrices = hash & 2;
    options.ShowKappaTable = hash & 4;
    options.TieRule = *varnik::TieRuleFromNumber(static_cast<int>((hash >> 3) % 4));
    options.OutputWidth = static_cast<int>((hash >> 5) % 8); // narrow, to chunk often
    return options;
}

// The Notes lines of one run on the fastest fill path (the dispatch is automatic), or
// the scalar one when the drawn options show the D, L and P matrices.
std::vector<std::string> RunLines(varnik::TAnalysisState& state, std::uint32_t hash) {
    varnik::TNotesLines notes;
    try {
        varnik::RunAcceptedPair(state,
                                *varnik::WeightPresetFromNumber(static_cast<int>((hash >> 8) % 4)),
                                OptionsFor(hash), notes);
    } catch (const varnik::FloatError&) {
        // kappa 0/0: every aligned pair on one and the same code
    } catch (const varnik::VarnikError&) {
        __builtin_trap();
    }
    return notes.Lines;
}

// An empty code has no abbreviation: the capture stops with a range error before the run.
bool HasEmptyCode(const varnik::TAnalysisState& state) {
    for (const varnik::TCodeRow& row : state.CodeTable) {
        if (row.Abbreviation.empty())
            return true;
    }
    return false;
}

void RunAccepted(varnik::TAnalysisState& state, std::uint32_t hash) {
    // Any range error but the empty code's would mean the check pass let something through.
    if (HasEmptyCode(state))
        return;
    // The run takes its pairs from what the check pass kept; reading the files again must
    // give the very same lines.
    const std::vector<std::string> kept = RunLines(state, hash);
    state.Kept.Clear();
    if (RunLines(state, hash) != kept)
        __builtin_trap();
}

// Problems of a pair, checked against what opening and running it said.
void CheckProblems(const varnik::TLineList& file1, const varnik::TLineList& file2, bool runs) {
    const varnik::TProblemReport report = varnik::CheckEventFiles({{"1", file1}, {"2", file2}});
    if ((report.Errors == 0) != runs)
        __builtin_trap();
    for (const varnik::TProblem& problem : report.Problems) {
        const varnik::TLineList& lines = problem.File == "1" ? file1 : file2;
        const std::size_t count = lines.Count() > 0 ? lines.Count() : 1;
        if (problem.Line < 1 || static_cast<std::size_t>(problem.Line) > count ||
            problem.Column < 1)
            __builtin_trap();
        if (lines.Count() > 0 &&
            static_cast<std::size_t>(problem.Column) >
                lines.Line(static_cast<std::size_t>(problem.Line - 1)).size() + 1)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = varnik::fuzz::AsText(data, size);
    const std::vector<std::string_view> files = varnik::fuzz::SplitFiles(input, 2);
    const std::string_view first = files.front();
    const std::string_view second = files.back();

    // Fresh per input: opening a pair must not lean on anything left from an earlier one.
    const auto state = std::make_unique<varnik::TAnalysisState>();
    const varnik::TLineList file1 = varnik::TLineList::FromText(std::string(first));
    const varnik::TLineList file2 = varnik::TLineList::FromText(std::string(second));
    bool accepted = false;
    try {
        accepted = varnik::OpenFilePair(*state, file1, file2).Accepted();
    } catch (const varnik::VarnikError&) {
        // refused with the system's own error (a 26th code)
    }
    CheckProblems(file1, file2, accepted && !HasEmptyCode(*state));
    try {
        if (accepted)
            RunAccepted(*state, varnik::fuzz::Hash(input));
    } catch (const varnik::VarnikError&) {
    }
    return 0;
}
