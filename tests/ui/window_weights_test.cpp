// The Weights page: presets, the rebuild when the user leaves the Define page, and the capture
// of the abbreviations when the Run menu opens.

#include "WindowFixture.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>

namespace {

TEST_F(TWindowTest, LeavingDefineLaysOutTheWeightsGrid) {
    OpenPair(PairXY1, PairXY2);
    ClickTab(TVarnikF::PageWeights);

    const TStringGrid& grid = *window->GridDistance;
    ASSERT_EQ(grid.gridColumnCount(), 4);
    ASSERT_EQ(grid.gridRowCount(), 4);
    EXPECT_EQ(GridRow(grid, 0, 4), QStringList({"", "(delete)", "X", "Y"}));
    EXPECT_EQ(GridRow(grid, 1, 4), QStringList({"(insert)", "0", "2", "2"}));
    EXPECT_EQ(GridRow(grid, 2, 4), QStringList({"X", "2", "0", "1"}));
    EXPECT_EQ(GridRow(grid, 3, 4), QStringList({"Y", "2", "1", "0"}));
    // What the user sees: the headings in the header views, the values in the cells.
    EXPECT_EQ(window->GridDistance->horizontalHeaderItem(0)->text(), QStringLiteral("(delete)"));
    EXPECT_EQ(window->GridDistance->verticalHeaderItem(2)->text(), QStringLiteral("Y"));
    EXPECT_EQ(window->GridDistance->item(2, 1)->text(), QStringLiteral("1"));
}

TEST_F(TWindowTest, EveryPresetRewritesEveryValueCell) {
    OpenPair("Event A B C ;\n A B C /\n", "Event A B C ;\n C B A /\n");
    ClickTab(TVarnikF::PageWeights);
    QAction* const presets[] = {window->I1, window->Distance111, window->Distance112,
                                window->Distance113};
    const int indel[] = {2, 1, 1, 1};
    const int substitution[] = {1, 1, 2, 3};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EditCell(*window->GridDistance, 2, 3, QStringLiteral("77"));
        presets[n]->trigger();
        for (int a = 0; a <= 3; ++a) {
            for (int b = 0; b <= 3; ++b) {
                const int expected = a == b ? 0 : (a == 0 || b == 0) ? indel[n] : substitution[n];
                EXPECT_EQ(window->GridDistance->cellText(a + 1, b + 1).toInt(), expected);
                EXPECT_EQ(window->State.DistanceWeights[a][b], expected);
            }
        }
    }
}

TEST_F(TWindowTest, OnlyTheUsersLeavingOfDefineRebuilds) {
    OpenPair(PairXY1, PairXY2);
    OpenRunMenu(); // the program's own change to the Notes page
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageNotes);
    ClickTab(TVarnikF::PageWeights); // from Notes: no rebuild
    EXPECT_EQ(window->GridDistance->gridRowCount(), 2);

    ClickTab(TVarnikF::PageDefine);
    QTest::keyClick(window->PageControl1, Qt::Key_Tab, Qt::ControlModifier); // by keyboard
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageWeights);
    EXPECT_EQ(window->GridDistance->gridRowCount(), 4);
}

TEST_F(TWindowTest, OpeningTheRunMenuShowsTheNotesAndCapturesTheAbbreviations) {
    OpenPair(PairXY1, PairXY2);
    EditCell(*window->GridCodes, 1, 1, QStringLiteral("Zed"));
    OpenRunMenu();

    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageNotes);
    EXPECT_EQ(window->State.Abbreviations[0], "-");
    EXPECT_EQ(window->State.Abbreviations[1], "Z");
    EXPECT_EQ(window->State.Abbreviations[2], "Y");
    EXPECT_TRUE(dialogs.Errors.empty());

    EditCell(*window->GridCodes, 2, 1, QStringLiteral("Q"));
    OpenRunMenu(); // the Notes page already shown: the capture still happens
    EXPECT_EQ(window->State.Abbreviations[2], "Q");
}

TEST_F(TWindowTest, AnEmptyAbbreviationStopsTheCaptureAtItsRow) {
    OpenPair("Event A B C ;\n A B C /\n", "Event A B C ;\n C B A /\n");
    EditCell(*window->GridCodes, 1, 1, QStringLiteral("x"));
    EditCell(*window->GridCodes, 2, 1, QString());
    EditCell(*window->GridCodes, 3, 1, QStringLiteral("y"));
    OpenRunMenu();

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("Range check error."));
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageNotes);
    EXPECT_EQ(window->State.Abbreviations[1], "x");
    EXPECT_EQ(window->State.Abbreviations[3], "") << "rows after the empty one keep theirs";
}

} // namespace
