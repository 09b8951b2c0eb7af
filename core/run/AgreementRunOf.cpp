#include "core/run/AgreementRunOf.h"

namespace varnik {
namespace {

template <typename TMatrix>
std::vector<std::vector<std::int32_t>> RowsOf(const TMatrix& matrix, int k) {
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(k) + 1);
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            rows[static_cast<std::size_t>(a)].push_back(static_cast<std::int32_t>(matrix[a][b]));
    }
    return rows;
}

TAgreementUnit SessionUnit(const TTimedSessionResult& session, int number,
                           std::vector<TAgreementCell>& cells) {
    TAgreementUnit unit{number,          1,           session.Name, session.Name, session.Events1,
                        session.Events2, session.Lcs, session.Gld,  cells.size()};
    cells.insert(cells.end(), session.Counts.Cells().begin(), session.Counts.Cells().end());
    unit.CellEnd = cells.size();
    return unit;
}

} // namespace

TAgreementRun AgreementRunOf(const TPairReport& pair) {
    TAgreementRun run = AgreementRunOf(pair.Run);
    run.Codes = pair.Codes;
    run.Abbreviations = pair.Abbreviations;
    run.Weights = pair.Weights;
    run.Preset = pair.Preset;
    run.TieRule = pair.TieRule;
    run.Width = pair.Width;
    run.Summary = pair.Summary;
    return run;
}

TAgreementRun AgreementRunOf(const TTimedRunResult& timed, const TTimedRunOptions& options) {
    TAgreementRun run;
    run.Codes = timed.Codes;
    run.Abbreviations = timed.Abbreviations;
    run.Weights = RowsOf(timed.Weights, timed.CodeCount);
    run.Preset = options.Preset;
    run.TieRule = options.Analysis.TieRule;
    run.Width = EffectiveOutputWidth(options.Analysis.OutputWidth);
    run.CodeCount = timed.CodeCount;
    run.Units.reserve(timed.Sessions.size());
    for (std::size_t s = 0; s < timed.Sessions.size(); ++s)
        run.Units.push_back(SessionUnit(timed.Sessions[s], static_cast<int>(s) + 1, run.Cells));
    run.Counts = RowsOf(timed.Counts, timed.CodeCount);
    run.Kappa = timed.Kappa;
    run.Summary = timed.Summary;
    return run;
}

} // namespace varnik
