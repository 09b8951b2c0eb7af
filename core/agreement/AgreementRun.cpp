/*
 * Rewrites a classic run as the flat value that later analysis reads: one unit per segment pair,
 * its labels looked up, and one cell list shared by all units through index ranges. The summed
 * matrix is built from the run's own tallies, not from the copied cells.
 */
#include "core/agreement/AgreementRun.h"

#include "core/base/MatrixRows.h"

namespace varnik {

TAgreementRun AgreementRunOf(const TRunResult& run) {
    TAgreementRun agreement;
    agreement.CodeCount = run.CodeCount;
    agreement.Kappa = run.Kappa;
    agreement.Units.reserve(run.Segments.size());
    agreement.Cells.reserve(run.Tallies.size());
    for (const TSegmentResult& segment : run.Segments) {
        // CellBegin is read before the unit's cells are appended and CellEnd after, so the ranges
        // follow one another without gaps and a segment without tallies gets an empty range.
        TAgreementUnit unit{segment.Session,
                            segment.Segment,
                            run.Labels[segment.Label1],
                            run.Labels[segment.Label2],
                            segment.Length1,
                            segment.Length2,
                            segment.Lcs,
                            segment.Gld,
                            agreement.Cells.size()};
        for (const TTallyCell& cell : run.TalliesOf(segment))
            agreement.Cells.push_back({cell.First(), cell.Second(), cell.Count});
        unit.CellEnd = agreement.Cells.size();
        agreement.Units.push_back(std::move(unit));
    }
    agreement.Counts = MatrixRows(RunAgreementCounts(run), run.CodeCount);
    return agreement;
}

std::int64_t UnitAgreements(const TAgreementRun& run, const TAgreementUnit& unit) {
    std::int64_t agreements = 0;
    for (const TAgreementCell& cell : run.CellsOf(unit)) {
        // Cell (0, 0) lies on the diagonal too, but no observer coded anything there.
        if (cell.First != 0 && cell.First == cell.Second)
            agreements += cell.Count;
    }
    return agreements;
}

} // namespace varnik
