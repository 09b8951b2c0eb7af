#pragma once
// Every problem of one event file or of a pair, each with its place, the way a compiler
// reports errors. The files are read with the same token reader and the same rules as when
// the pair is opened (OpenEventFile, the code order, the check pass), so the check finds an
// error exactly when opening the pair is refused or its run stops (on an empty declared
// code), and its first error is the one behind the first message. It does not stop at the
// first problem.
//
//   TProblemReport report = CheckEventFiles({{"obs1.qvf", lines1}, {"obs2.qvf", lines2}});
//   report.Problems[0]   // {"obs2.qvf", 17, 23, Error, UndefinedCode, "'Grom' is not ...", 3, 2}

#include "core/check/Problem.h"
#include "core/state/LineList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace varnik {

struct TNamedLines {
    std::string Name; // how problems name the file
    TLineList Lines;
};

constexpr std::size_t ProblemsKeptPerKind = 1000;

// One file (checked alone: its declaration and its data part) or two (also their code lists
// and their structures against each other). Keeps the first keptPerKind problems of each kind.
TProblemReport CheckEventFiles(std::vector<TNamedLines> files,
                               std::size_t keptPerKind = ProblemsKeptPerKind);

} // namespace varnik
