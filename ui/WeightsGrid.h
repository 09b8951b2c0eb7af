#pragma once
// The Weights page's grid and the weight matrix. Rows stand for file 1's codes, columns for
// file 2's: cell (a + 1, b + 1) holds W[a][b], so row 1 ("(insert)") holds the insertion
// costs W[0][b] and column 1 ("(delete)") the deletion costs W[a][0]. With two codes X and Y:
//
//             (delete)  X   Y
//   (insert)     0      2   2
//   X            2      0   1
//   Y            2      1   0

#include "core/base/Limits.h"

#include <string>
#include <vector>

namespace varnik::ui {

class TStringGrid;

// Writes W[a][b] for a, b = 0..codeCount into cell (a + 1, b + 1), whatever the grid's size:
// cells beyond it keep their texts until a rebuild shows them.
void ShowWeights(TStringGrid& grid, const varnik::TWeightMatrix& weights, int codeCount);

// Sizes the grid for codeCount codes and writes its headings from the agreed code list,
// widening columns whose code does not fit. The value cells keep their texts. Throws RangeError
// when the list is shorter than codeCount (the list of a rejected pair can differ from the accepted
// codes).
void RebuildWeightsGrid(TStringGrid& grid, const std::vector<std::string>& agreedCodes,
                        int codeCount);

// Converts the value cells into W, cell by cell in row order, each stored at once: a cell
// that is no whole number stops with ConversionError, the cells before it already stored.
void ReadWeights(const TStringGrid& grid, varnik::TWeightMatrix& weights, int codeCount);

} // namespace varnik::ui
