#include "core/study/PairScreen.h"

#include "core/study/OrderedRunner.h"
#include "core/study/PooledAgreement.h"

#include <functional>

namespace varnik {
namespace {

// The units of every pair but one.
TBootstrapUnits WithoutUnit(const TBootstrapUnits& units, std::size_t left) {
    TBootstrapUnits rest;
    rest.CellsPerRow = units.CellsPerRow;
    // One copy of a large study's units per thread at a time: never grown by doubling.
    const std::size_t cells =
        units.Cells.size() - (units.UnitBegin[left + 1] - units.UnitBegin[left]);
    rest.Cells.reserve(cells);
    rest.Counts.reserve(cells);
    rest.UnitBegin.reserve(units.Size());
    rest.UnitBegin.push_back(0);
    for (std::size_t u = 0; u < units.Size(); ++u) {
        if (u == left)
            continue;
        for (std::uint32_t c = units.UnitBegin[u]; c < units.UnitBegin[u + 1]; ++c) {
            rest.Cells.push_back(units.Cells[c]);
            rest.Counts.push_back(units.Counts[c]);
        }
        rest.UnitBegin.push_back(static_cast<std::uint32_t>(rest.Cells.size()));
    }
    return rest;
}

} // namespace

// One screened pair's figures, drawn on a worker while the caller sets those of earlier pairs.
struct TScreenFigures {
    std::optional<double> ScreenLow, ScreenHigh, OthersLow, OthersHigh;
    bool MarkedBelow = false;
};

void ScreenPairs(std::vector<TStudyRow>& rows, const TStudyRow& pooled,
                 const TBootstrapOptions& bootstrap, const std::locale& collation, int threads) {
    std::vector<const TStudyRow*> inPool;
    std::vector<std::size_t> unitOf(rows.size(), 0);
    std::vector<std::size_t> screened;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!IsPooled(rows[i]))
            continue;
        unitOf[i] = inPool.size();
        inPool.push_back(&rows[i]);
        if (rows[i].Status == TStudyStatus::Ok && !rows[i].Replicates.Empty())
            screened.push_back(i);
    }
    const double m = static_cast<double>(screened.size());
    const double tail = (1.0 - bootstrap.Level) / m / 2.0;
    const TPooledAgreement all =
        screened.size() < 2 ? TPooledAgreement{} : PoolAgreement(inPool, collation);
    // Reads only its own row's replicates and the pooled units: the rows the caller is
    // setting meanwhile are other pairs'.
    const std::function<TScreenFigures(std::size_t)> screen = [&](std::size_t k) {
        const TStudyRow& row = rows[screened[k]];
        TScreenFigures figures;
        figures.ScreenLow = TailPercentile(row.Replicates, tail);
        figures.ScreenHigh = TailPercentile(row.Replicates, 1.0 - tail);
        if (!all.Problem.empty() || all.Units.Size() < 3)
            return figures;
        if (screened.size() > ScreenEveryPairUpTo &&
            !(pooled.CiHigh && *figures.ScreenHigh < *pooled.CiHigh))
            return figures;
        const TKappaInterval others =
            BootstrapKappa(WithoutUnit(all.Units, unitOf[screened[k]]), all.CodeCount, bootstrap);
        if (!others.Defined)
            return figures;
        figures.OthersLow = others.Low;
        figures.OthersHigh = others.High;
        figures.MarkedBelow = *figures.ScreenHigh < others.Low;
        return figures;
    };
    const std::function<void(std::size_t, TScreenFigures &&)> set = [&](std::size_t k,
                                                                        TScreenFigures&& figures) {
        TStudyRow& row = rows[screened[k]];
        row.ScreenLow = figures.ScreenLow;
        row.ScreenHigh = figures.ScreenHigh;
        row.OthersLow = figures.OthersLow;
        row.OthersHigh = figures.OthersHigh;
        row.MarkedBelow = figures.MarkedBelow;
    };
    // One thread: the calling one, as before there were more.
    if (threads <= 1) {
        for (std::size_t k = 0; k < screened.size(); ++k)
            set(k, screen(k));
    } else {
        // A pair that draws the others' interval takes far longer than one that does not;
        // the figures are small, so every pair's may wait for an earlier long one.
        RunInOrder(screened.size(), threads, screen, set, {}, screened.size());
    }
    for (TStudyRow& row : rows)
        row.Replicates = {};
}

} // namespace varnik
