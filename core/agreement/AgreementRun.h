#pragma once
// What an agreement run found, the same value whichever analysis made it: the code table,
// the weights, preset and tie rule, the units (segment pairs of two event files, or timed
// sessions aligned whole) with their lengths, LCS, GLD and tallies, the summed counts, the
// kappa fit and the summary. Everything after the alignment (interval, report) reads it.
// The classic run keeps its compact TRunResult while it runs; this value is made from it
// once the run has ended.

#include "core/agreement/Agreement.h"
#include "core/agreement/AgreementSummary.h"
#include "core/agreement/RunParameters.h"
#include "core/agreement/RunResult.h"
#include "core/base/CodeTallies.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnik {

// One tallied cell: observer 1's code, observer 2's (nil 0) and how many columns fell there.
using TAgreementCell = TCodeTallies::TCell;

// A segment pair, or a timed session (one segment of its own).
struct TAgreementUnit {
    int Session = 0;    // 1-based
    int Segment = 1;    // 1-based within the session
    std::string Label1; // the session as observer 1's data name it
    std::string Label2; // as observer 2's
    std::int64_t Events1 = 0;
    std::int64_t Events2 = 0;
    std::int64_t Lcs = 0;
    std::int64_t Gld = 0;
    // This unit's cells in TAgreementRun::Cells, [CellBegin, CellEnd).
    std::size_t CellBegin = 0;
    std::size_t CellEnd = 0;
};

struct TAgreementRun : TRunParameters {
    int CodeCount = 0;

    std::vector<TAgreementUnit> Units; // in run order, sessions ascending
    std::vector<TAgreementCell> Cells;
    // The agreement matrix [observer 1's code][observer 2's code], nil row and column first.
    std::vector<std::vector<std::int32_t>> Counts;
    TKappaFit Kappa;
    TAgreementSummary Summary;

    std::span<const TAgreementCell> CellsOf(const TAgreementUnit& unit) const {
        return {Cells.data() + unit.CellBegin, unit.CellEnd - unit.CellBegin};
    }
};

// The units, cells, counts and fit of a classic run (its parameters and summary left as
// they are: the run does not know them).
TAgreementRun AgreementRunOf(const TRunResult& run);

// The agreements of one unit: its tallies on the diagonal, nil excluded.
std::int64_t UnitAgreements(const TAgreementRun& run, const TAgreementUnit& unit);

} // namespace varnik
