/*
 * Copies weights into the grid as text and parses them back; both directions shift indices by the
 * same one cell, so each value returns to the entry it came from.
 */
#include "ui/WeightsGrid.h"

#include "core/align/Weights.h"
#include "core/base/Errors.h"
#include "ui/StringGrid.h"

namespace varnik::ui {

void ShowWeights(TStringGrid& grid, const varnik::TWeightMatrix& weights, int codeCount) {
    for (int a = 0; a <= codeCount; ++a) {
        for (int b = 0; b <= codeCount; ++b)
            grid.setCellText(a + 1, b + 1, QString::number(weights[a][b]));
    }
}

void RebuildWeightsGrid(TStringGrid& grid, const std::vector<std::string>& agreedCodes,
                        int codeCount) {
    // One line for headings and one for index 0, the insert or delete case: 3 codes give a 5 by 5
    // grid.
    grid.setGridColumnCount(codeCount + 2);
    grid.setGridRowCount(codeCount + 2);
    grid.setCellText(1, 0, QStringLiteral("(insert)"));
    grid.setCellText(0, 1, QStringLiteral("(delete)"));
    for (int i = 1; i <= codeCount; ++i) {
        const std::size_t entry = static_cast<std::size_t>(i - 1);
        // Checked inside the loop, so a short list throws with the grid already resized and the
        // earlier headings replaced.
        if (entry >= agreedCodes.size())
            throw varnik::RangeError();
        const QString code = QString::fromStdString(agreedCodes[entry]);
        grid.setCellText(i + 1, 0, code);
        grid.setCellText(0, i + 1, code);
    }
    grid.widenColumnsToHeadings();
}

void ReadWeights(const TStringGrid& grid, varnik::TWeightMatrix& weights, int codeCount) {
    for (int a = 0; a <= codeCount; ++a) {
        for (int b = 0; b <= codeCount; ++b)
            weights[a][b] = varnik::ParseInteger(grid.cellText(a + 1, b + 1).toStdString());
    }
}

} // namespace varnik::ui
