/*
 * Flattens a finished analysis into one TAgreementRun, either by converting a pair's run and
 * adding its parameters and summary, or by making one unit of each timed session, with the cells
 * of all sessions end to end in one shared list.
 */
#include "core/run/AgreementRunOf.h"

#include "core/base/MatrixRows.h"

namespace varnik {
namespace {

TAgreementUnit SessionUnit(const TTimedSessionResult& session, int number,
                           std::vector<TAgreementCell>& cells) {
    // The list's size before the insert is this unit's first cell: with 5 cells present and 3
    // added, the unit covers 5 up to, not including, 8.
    TAgreementUnit unit{number,          1,           session.Name, session.Name, session.Events1,
                        session.Events2, session.Lcs, session.Gld,  cells.size()};
    cells.insert(cells.end(), session.Counts.Cells().begin(), session.Counts.Cells().end());
    unit.CellEnd = cells.size();
    return unit;
}

} // namespace

TAgreementRun AgreementRunOf(const TPairReport& pair) {
    TAgreementRun run = AgreementRunOf(pair.Run);
    // Assigns through the base, so members outside TRunParameters keep what the conversion above
    // gave them.
    static_cast<TRunParameters&>(run) = pair;
    run.Summary = pair.Summary;
    return run;
}

TAgreementRun AgreementRunOf(const TTimedRunResult& timed, const TTimedRunOptions& options) {
    TAgreementRun run;
    run.Codes = timed.Codes;
    run.Abbreviations = timed.Abbreviations;
    run.Weights = MatrixRows(timed.Weights, timed.CodeCount);
    run.Preset = options.Preset;
    run.TieRule = options.Analysis.TieRule;
    run.Width = EffectiveOutputWidth(options.Analysis.OutputWidth);
    run.CodeCount = timed.CodeCount;
    run.Units.reserve(timed.Sessions.size());
    for (std::size_t s = 0; s < timed.Sessions.size(); ++s)
        run.Units.push_back(SessionUnit(timed.Sessions[s], static_cast<int>(s) + 1, run.Cells));
    run.Counts = MatrixRows(timed.Counts, timed.CodeCount);
    run.Kappa = timed.Kappa;
    run.Summary = timed.Summary;
    return run;
}

} // namespace varnik
