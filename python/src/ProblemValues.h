#pragma once
// Problems of the event files and of the imported sources as the module's one kind of
// located problem, with the line varnik-cli writes for each.

#include "core/check/Problem.h"
#include "import/ImportSources.h"
#include "python/src/CallResult.h"

namespace varnik::python {

TLocatedProblem ProblemValue(const TProblem& problem);
TLocatedProblem ProblemValue(const sources::TImportProblem& problem);

} // namespace varnik::python
