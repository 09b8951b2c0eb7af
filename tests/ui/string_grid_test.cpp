// TStringGrid: texts kept apart from the grid's size, headings in the header views, and the
// user's edits.

#include "ui/StringGrid.h"

#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace varnik::ui;

namespace {

// Sizes and cell positions count the heading row and column, which the table itself does not: a 2
// by 2 grid has one table column, and cell (3, 3) is item (2, 2).
TEST(StringGrid, KeepsTextsBeyondItsSizeAndShowsThemWhenItGrows) {
    TStringGrid grid(2, 2);
    grid.setCellText(3, 3, QStringLiteral("7"));
    grid.setCellText(0, 2, QStringLiteral("B"));
    EXPECT_EQ(grid.cellText(3, 3), QStringLiteral("7"));
    EXPECT_EQ(grid.columnCount(), 1);

    grid.setGridColumnCount(4);
    grid.setGridRowCount(4);
    ASSERT_NE(grid.item(2, 2), nullptr);
    EXPECT_EQ(grid.item(2, 2)->text(), QStringLiteral("7"));
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("B"));
    // A table widget numbers its columns where no heading is set, so an empty heading has to be
    // put in.
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), QString()) << "no numbered headings";

    grid.setGridRowCount(2);
    grid.setGridRowCount(4);
    EXPECT_EQ(grid.item(2, 2)->text(), QStringLiteral("7")) << "shrinking keeps the texts";
}

TEST(StringGrid, HeadingsGoToTheHeaderViews) {
    TStringGrid grid(3, 3);
    grid.setCellText(0, 0, QStringLiteral("Code"));
    grid.setCellText(0, 1, QStringLiteral("abr."));
    grid.setCellText(2, 0, QStringLiteral("Play"));
    grid.setCellText(2, 1, QStringLiteral("P"));

    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("abr."));
    EXPECT_EQ(grid.verticalHeaderItem(1)->text(), QStringLiteral("Play"));
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("P"));
    // The corner cell belongs to neither header view; its text can be read back only through the
    // grid.
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("Code"));
    EXPECT_EQ(grid.horizontalHeader()->defaultSectionSize(), 60);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 20);
    EXPECT_TRUE(grid.tabKeyNavigation());
}

TEST(StringGrid, TakesTheUsersEditsAndReportsThem) {
    TStringGrid grid(3, 3);
    QSignalSpy edited(&grid, &TStringGrid::cellEdited);
    grid.setCellText(1, 1, QStringLiteral("by the program"));
    EXPECT_EQ(edited.count(), 0);

    // Changing the item counts as the user's edit, while setCellText above reports nothing. The
    // signal carries grid positions, so item (1, 0) arrives as row 2, column 1.
    grid.item(1, 0)->setText(QStringLiteral("typed")); // what the editor does on commit
    EXPECT_EQ(grid.cellText(2, 1), QStringLiteral("typed"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0][0].toInt(), 2);
    EXPECT_EQ(edited[0][1].toInt(), 1);
}

TEST(StringGrid, WidensOnlyColumnsWhoseHeadingDoesNotFit) {
    // The constructor takes columns first, setCellText the row first: this grid has two table
    // columns, headed by cells (0, 1) and (0, 2).
    TStringGrid grid(3, 2);
    grid.setCellText(0, 1, QStringLiteral("X"));
    grid.setCellText(0, 2, QStringLiteral("AVeryLongCodeName"));
    grid.widenColumnsToHeadings();
    EXPECT_EQ(grid.columnWidth(0), 60);
    EXPECT_GT(grid.columnWidth(1), 60);
}

} // namespace
