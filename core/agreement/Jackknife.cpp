/*
 * Computes the jackknife standard error of kappa from unit tallies reduced to margins.
 * JackknifeKappa sums all units once through AddUnit, then subtracts each unit from a copy of that
 * total and refits, so no pass over the other units is needed. The result carries either a Value
 * or the Reason there is none.
 */
#include "core/agreement/Jackknife.h"

#include "core/agreement/Agreement.h"
#include "core/base/Errors.h"

#include <cmath>
#include <vector>

namespace varnik {
namespace {

// Adds sign times unit u's margins to margins. Margins are whole counts: a double holds them
// exactly, so the total less a unit is the margins of the other units' summed matrix.
void AddUnit(const TBootstrapUnits& units, std::size_t u, int k, double sign,
             TObservedMargins& margins) {
    for (std::uint32_t c = units.UnitBegin[u]; c < units.UnitBegin[u + 1]; ++c) {
        // Undoes a * CellsPerRow + b: with 10 cells a row, cell 23 is row 2, column 3. Codes above
        // k are refused before they can index past the margins.
        const std::size_t a = units.Cells[c] / units.CellsPerRow;
        const std::size_t b = units.Cells[c] % units.CellsPerRow;
        if (a > static_cast<std::size_t>(k) || b > static_cast<std::size_t>(k))
            throw RangeError();
        const double count = sign * units.Counts[c];
        margins.Rows[a] += count;
        margins.Columns[b] += count;
        if (a != b)
            margins.OffDiagonal += count;
    }
}

} // namespace

TKappaStandardError JackknifeKappa(const TBootstrapUnits& units, int k) {
    if (k < 0 || k >= units.CellsPerRow)
        throw RangeError();
    TKappaStandardError error;
    const std::size_t n = units.Size();
    error.Units = n;
    if (n < 2) {
        error.Reason = FewerThanTwoUnits;
        return error;
    }
    TObservedMargins total(k);
    for (std::size_t u = 0; u < n; ++u)
        AddUnit(units, u, k, 1.0, total);
    // An undefined whole fit leaves Kappa empty but does not stop the refits; JackknifeTInterval
    // tests for it separately.
    if (const TKappaFit whole = FitKappaToMargins(total, k); whole.Defined())
        error.Kappa = whole.Kappa();
    std::vector<double> kappas;
    kappas.reserve(n);
    for (std::size_t u = 0; u < n; ++u) {
        TObservedMargins rest = total;
        AddUnit(units, u, k, -1.0, rest);
        const TKappaFit fit = FitKappaToMargins(rest, k);
        if (!fit.Defined()) {
            // One undefined refit ends the work without a Value, though Kappa may already be set.
            error.Reason = LeaveOneOutUndefined;
            return error;
        }
        kappas.push_back(fit.Kappa());
    }
    double mean = 0.0;
    for (double kappa : kappas)
        mean += kappa;
    mean /= static_cast<double>(n);
    double squares = 0.0;
    for (double kappa : kappas)
        squares += (kappa - mean) * (kappa - mean);
    // Refits of 0.5, 0.6 and 0.7 have mean 0.6 and squares 0.02, giving sqrt(2 / 3 * 0.02), about
    // 0.115.
    error.Value = std::sqrt(static_cast<double>(n - 1) / static_cast<double>(n) * squares);
    return error;
}

} // namespace varnik
