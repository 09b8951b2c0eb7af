#include "core/agreement/KappaContext.h"

#include <algorithm>

namespace varnik {
namespace {

struct TMargins {
    std::vector<std::int64_t> Rows;
    std::vector<std::int64_t> Columns;
    std::int64_t Total = 0;
    std::int64_t Diagonal = 0; // nil excluded
    std::int64_t Paired = 0;   // cells with neither code nil
};

TMargins MarginsOf(const std::vector<std::vector<std::int32_t>>& counts) {
    TMargins m;
    m.Rows.assign(counts.size(), 0);
    m.Columns.assign(counts.size(), 0);
    for (std::size_t a = 0; a < counts.size(); ++a) {
        for (std::size_t b = 0; b < counts[a].size() && b < counts.size(); ++b) {
            const std::int64_t count = counts[a][b];
            m.Rows[a] += count;
            m.Columns[b] += count;
            m.Total += count;
            if (a != 0 && b != 0)
                m.Paired += count;
            if (a != 0 && a == b)
                m.Diagonal += count;
        }
    }
    return m;
}

// Every code's agreements are at most min(r_k, c_k), and all agreements lie among the paired
// columns, whose number the margins fix (N - r_0 - c_0 with the nil-nil cell at 0). Both bounds
// are reached: the nil row and column are filled from the codes' surplus first, and only when
// they take more than the surplus holds do agreements move off the diagonal, one per column.
std::int64_t MaximumAgreements(const TMargins& m) {
    std::int64_t bound = 0;
    for (std::size_t k = 1; k < m.Rows.size(); ++k)
        bound += std::min(m.Rows[k], m.Columns[k]);
    return std::min(bound, m.Paired);
}

std::optional<double> Ratio(std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0)
        return std::nullopt;
    return static_cast<double>(numerator) / static_cast<double>(denominator);
}

} // namespace

TKappaContext KappaContextOf(const std::vector<std::vector<std::int32_t>>& counts,
                             double expected) {
    TKappaContext context;
    if (counts.empty())
        return context;
    const TMargins m = MarginsOf(counts);
    context.MaximumAgreements = MaximumAgreements(m);
    if (expected != 0.0)
        context.MaximumKappa =
            1.0 - static_cast<double>(m.Total - context.MaximumAgreements) / expected;
    context.Events = (m.Total - m.Rows[0]) + (m.Total - m.Columns[0]);
    context.PairedColumns = m.Paired;
    context.ProportionPaired = Ratio(2 * m.Paired, context.Events);
    context.PairedAgreement = Ratio(m.Diagonal, m.Paired);
    return context;
}

TKappaContext KappaContextOf(const TAgreementRun& run) {
    return KappaContextOf(run.Counts, run.Summary.Se);
}

} // namespace varnik
