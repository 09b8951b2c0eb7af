#pragma once
// One pair of a study, run as a single-pair varnik-cli run would run it, turned into its
// row of the table (and, on request, its report folder). Nothing of the run is kept but
// the row and the pair's agreement matrix.

#include "batch/StudyRunOptions.h"
#include "core/study/StudyPlan.h"
#include "core/study/StudyRow.h"

#include <functional>

namespace varnik::batch {

// What the table says beside a pair's interval: why it is missing, or its caveats.
std::string IntervalMessage(const TKappaInterval& interval, TBootstrapUnit unit);

// The interval's bounds and replicates (for the screen) into the row, and what is to be
// said beside it when the row says nothing yet.
void TakeInterval(const TKappaInterval& interval, TBootstrapUnit unit, TStudyRow& row);

// A null's replicate margins as the row keeps them: rows 0..k, columns 0..k, off-diagonal.
std::vector<float> NullFigures(const std::vector<TObservedMargins>& replicates, int k);

// reportFolder: where the pair's report folder goes (replacing an older one whole); empty
// for none. A pair that is rejected or cannot be read gives a row that says so with the
// single-pair run's (first) message; a pair whose report folder cannot be written (its id
// cannot name one, or the file system refuses) gives an unwritable row that says why.
// A pair whose kappa is 0/0: the row is undefined, says why, and its matrix is pooled.
void MarkUndefined(const std::string& reason, TStudyRow& row);

// Writes the pair's report folder through write (which throws FileError when it cannot), or
// the row says why there is none: the run's own message, if any, then the folder's, and the
// pair is unwritable.
void WritePairFolder(const TStudyPair& pair, const std::function<void()>& write, TStudyRow& row);

TStudyRow RunStudyPair(const TStudyPair& pair, const TStudyRunOptions& options,
                       const std::string& reportFolder);

} // namespace varnik::batch
