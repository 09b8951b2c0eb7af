/*
 * Copies the code table into the grid and single abbreviations back out of it. Table index i sits
 * in grid row i + 1, since the headings take row 0.
 */
#include "ui/CodeTableGrid.h"

#include "ui/StringGrid.h"

namespace varnik::ui {

void ShowCodeTable(TStringGrid& grid, const varnik::TAnalysisState& state) {
    const int rows = static_cast<int>(state.CodeTable.size());
    grid.setGridRowCount(rows + 1);
    grid.setCellText(0, 0, QStringLiteral("Code"));
    grid.setCellText(0, 1, QStringLiteral("abr."));
    for (int i = 1; i <= rows; ++i) {
        const varnik::TCodeRow& row = state.CodeTable[static_cast<std::size_t>(i - 1)];
        grid.setCellText(i, 0, QString::fromStdString(row.Code));
        grid.setCellText(i, 1, QString::fromStdString(row.Abbreviation));
    }
}

void TakeAbbreviationEdit(const TStringGrid& grid, int row, varnik::TAnalysisState& state) {
    // Row 3 stands for index 2. The heading row and rows past the table's end change nothing.
    const std::size_t index = static_cast<std::size_t>(row - 1);
    if (row >= 1 && index < state.CodeTable.size())
        state.CodeTable[index].Abbreviation = grid.cellText(row, 1).toStdString();
}

} // namespace varnik::ui
