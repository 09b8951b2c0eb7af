#pragma once
// The Define page's grid is the code table on screen: row 0 holds the headings "Code" and
// "abr.", row i code i's name (a heading the user cannot edit) and its abbreviation text.
// The window keeps the grid and the analysis state's code table equal: the table is shown
// whenever the core may have refilled it, and every edit of an abbreviation is taken into
// the table at once.

#include "core/state/AnalysisState.h"

namespace varnik::ui {

class TStringGrid;

// Sizes the grid to the code table's rows and writes headings, codes and abbreviations.
void ShowCodeTable(TStringGrid& grid, const varnik::TAnalysisState& state);

// Takes the text of the grid's cell (row, 1) into row's abbreviation of the code table.
void TakeAbbreviationEdit(const TStringGrid& grid, int row, varnik::TAnalysisState& state);

} // namespace varnik::ui
