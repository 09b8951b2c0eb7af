#include "core/study/StudyRow.h"

namespace varnik {
namespace {

// An unset value becomes the monostate cell, which keeps "no figure" apart from a real 0.
template <class T> TStudyCell Cell(const std::optional<T>& value) {
    if (!value)
        return {};
    return *value;
}

} // namespace

void TakeSummaryFigures(const TAgreementSummary& summary, TStudyRow& row) {
    row.N = summary.N;
    row.Agreements = summary.Agreements;
    // With no aligned pairs the proportion would be 0/0, so Po is left unset in a fresh row.
    if (summary.N > 0)
        row.Po = summary.Po;
    row.Kappa = summary.Kappa;
    row.KappaText = summary.KappaText;
    row.CohenKappaPaired = summary.CohenKappaPaired;
}

namespace {

template <typename TMatrix> std::vector<TCountCell> CellsOf(const TMatrix& counts, int k) {
    std::vector<TCountCell> cells;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            // Tallies are counts; a wrapped (negative) one is read as its unsigned value.
            if (counts[a][b] != 0)
                cells.push_back({static_cast<std::uint16_t>(a * (MaxCodes + 1) + b),
                                 static_cast<std::uint32_t>(counts[a][b])});
        }
    }
    return cells;
}

} // namespace

std::vector<TCountCell> NonzeroCells(const TCountMatrix& counts, int k) {
    return CellsOf(counts, k);
}

std::vector<TCountCell> NonzeroCells(const TCodeMatrix& counts, int k) {
    // A study's rows name their cells as an event file's: at most 25 codes.
    if (k > MaxCodes)
        throw RangeError();
    return CellsOf(counts, k);
}

std::string_view StatusName(TStudyStatus status) {
    switch (status) {
    case TStudyStatus::Ok:
        return "ok";
    case TStudyStatus::Rejected:
        return "rejected";
    case TStudyStatus::Unreadable:
        return "unreadable";
    case TStudyStatus::Unpaired:
        return "unpaired";
    case TStudyStatus::Unwritable:
        return "unwritable";
    case TStudyStatus::Pooled:
        return "pooled";
    case TStudyStatus::Undefined:
        return "undefined";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::array<TStudyCell, StudyColumns.size()> ResultCells(const TStudyRow& row) {
    TStudyCell kappaText;
    if (!row.KappaText.empty())
        kappaText = row.KappaText;
    TStudyCell ciMethod;
    if (!row.CiMethod.empty())
        ciMethod = row.CiMethod;
    return {std::string(StatusName(row.Status)),
            row.Message,
            Cell(row.Sessions),
            Cell(row.Segments),
            Cell(row.Events1),
            Cell(row.Events2),
            Cell(row.N),
            Cell(row.Agreements),
            Cell(row.Po),
            Cell(row.Kappa),
            kappaText,
            Cell(row.CiLow),
            Cell(row.CiHigh),
            ciMethod,
            Cell(row.CohenKappaPaired),
            Cell(row.NullMean),
            Cell(row.NullP),
            Cell(row.KappaRescaled)};
}

std::vector<std::string_view> ResultColumns(bool timed) {
    std::vector<std::string_view> columns(StudyColumns.begin(), StudyColumns.end());
    if (timed)
        columns.insert(columns.end(), TimedStudyColumns.begin(), TimedStudyColumns.end());
    return columns;
}

std::vector<TStudyCell> ResultCells(const TStudyRow& row, bool timed) {
    const auto cells = ResultCells(row);
    std::vector<TStudyCell> all(cells.begin(), cells.end());
    if (timed) {
        // Same order as TimedStudyColumns: tolerance, then proportion.
        all.push_back(Cell(row.ToleranceSeconds));
        all.push_back(Cell(row.ProportionPaired));
    }
    return all;
}

} // namespace varnik
