#pragma once
// A study's pairs as one agreement matrix: every ok pair's tallies summed, code by code.
// Pairs may declare different codes; the pooled matrix has every code any of them declares,
// in the code order a run uses, so it is the matrix one run over all the pairs' sessions
// in one pair of files would tally.

#include "AnalysisState.h"

#include <locale>
#include <string>
#include <vector>

namespace varnik {

struct TStudyRow;

struct TPooledAgreement {
    std::vector<std::string> Codes;    // K names in code-index order
    int CodeCount = 0;                 // K
    TCountMatrix Counts{};             // the sum
    std::vector<TCountMatrix> PerPair; // each pair's matrix over the pooled codes
    std::string Problem;               // why there is no pooled matrix; empty when there is
};

// Pools the rows' Counts (each over its own Codes); rows is what was ok. Problem is set when
// no row is given, the pairs declare more than 25 codes in all, or a cell's sum exceeds
// what a tally holds.
TPooledAgreement PoolAgreement(const std::vector<const TStudyRow*>& rows,
                               const std::locale& collation);

} // namespace varnik
