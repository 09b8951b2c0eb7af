#pragma once
// A study's pairs as one agreement matrix: every ok pair's tallies summed, code by code.
// Pairs may declare different codes; the pooled matrix has every code any of them declares,
// in the code order a run uses, so it is the matrix one run over all the pairs' sessions
// in one pair of files would tally.

#include "core/agreement/Bootstrap.h"
#include "core/base/Limits.h"
#include "core/study/PooledNullSums.h"
#include "core/study/StudyRow.h"

#include <locale>
#include <string>
#include <vector>

namespace varnik {

struct TPooledAgreement {
    std::vector<std::string> Codes; // K names in code-index order
    int CodeCount = 0;              // K
    TCountMatrix Counts{};          // the sum
    TBootstrapUnits Units;          // one unit per pair, its cells over the pooled codes
    std::string Problem;            // why there is no pooled matrix; empty when there is
};

// Pools the rows' Counts (each over its own Codes); rows is what was ok. Problem is set when
// no row is given, the pairs declare more than 25 codes in all, or a cell's sum exceeds
// what a tally holds.
TPooledAgreement PoolAgreement(const std::vector<const TStudyRow*>& rows,
                               const std::locale& collation);

// Where the pooled row puts its id: the table's width and the id column.
struct TStudyShape {
    std::size_t Columns = 3;
    std::size_t IdColumn = 0;
};

// The study's last row: id "pooled", status pooled; sessions, segments and events summed
// over the ok rows; N, agreements, p_o, the alignment kappa and Cohen's kappa of the pooled
// matrix; an interval that draws whole pairs (the study's independent units) when
// bootstrap.Replicates > 0. Message says why a figure is missing.
TStudyRow PooledStudyRow(const std::vector<TStudyRow>& rows, const TStudyShape& shape,
                         const TBootstrapOptions& bootstrap, const std::locale& collation);
// The same with the pooled rows' nulls already summed (a batch sums them as the pairs come
// and keeps no pair's null).
TStudyRow PooledStudyRow(const std::vector<TStudyRow>& rows, const TStudyShape& shape,
                         const TBootstrapOptions& bootstrap, const std::locale& collation,
                         const TPooledNullSums& nulls);

// A timed study's pooled row: the share of events paired over the pooled pairs (their paired
// events over their events), and their tolerance when they all share one.
void PoolTimedFigures(const std::vector<TStudyRow>& rows, TStudyRow& pooled);

} // namespace varnik
