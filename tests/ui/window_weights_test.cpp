// The Weights page: presets, the rebuild when the user leaves the Define page, and the capture
// of the abbreviations when the Run menu opens.

#include "WindowFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <ostream>
#include <string_view>
#include <vector>

namespace {

TEST_F(TWindowTest, LeavingDefineLaysOutTheWeightsGrid) {
    OpenPair(PairXY1, PairXY2);
    ClickTab(TVarnikF::PageWeights);

    const TStringGrid& grid = Grid("GridDistance");
    ASSERT_EQ(grid.gridColumnCount(), 4);
    ASSERT_EQ(grid.gridRowCount(), 4);
    EXPECT_EQ(GridRow(grid, 0, 4), QStringList({"", "(delete)", "X", "Y"}));
    EXPECT_EQ(GridRow(grid, 1, 4), QStringList({"(insert)", "0", "2", "2"}));
    EXPECT_EQ(GridRow(grid, 2, 4), QStringList({"X", "2", "0", "1"}));
    EXPECT_EQ(GridRow(grid, 3, 4), QStringList({"Y", "2", "1", "0"}));
    // What the user sees: the headings in the header views, the values in the cells.
    EXPECT_EQ(Grid("GridDistance").horizontalHeaderItem(0)->text(), QStringLiteral("(delete)"));
    EXPECT_EQ(Grid("GridDistance").verticalHeaderItem(2)->text(), QStringLiteral("Y"));
    EXPECT_EQ(Grid("GridDistance").item(2, 1)->text(), QStringLiteral("1"));
}

TEST_F(TWindowTest, EveryPresetRewritesEveryValueCell) {
    OpenPair("Event A B C ;\n A B C /\n", "Event A B C ;\n C B A /\n");
    ClickTab(TVarnikF::PageWeights);
    QAction* const presets[] = {&Command("I1"), &Command("Distance111"), &Command("Distance112"),
                                &Command("Distance113")};
    const int indel[] = {2, 1, 1, 1};
    const int substitution[] = {1, 1, 2, 3};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EditCell(Grid("GridDistance"), 2, 3, QStringLiteral("77"));
        presets[n]->trigger();
        for (int a = 0; a <= 3; ++a) {
            for (int b = 0; b <= 3; ++b) {
                const int expected = a == b ? 0 : (a == 0 || b == 0) ? indel[n] : substitution[n];
                EXPECT_EQ(Grid("GridDistance").cellText(a + 1, b + 1).toInt(), expected);
                EXPECT_EQ(Window().AnalysisState().DistanceWeights[a][b], expected);
            }
        }
    }
}

// Notes the page PageControl1 shows whenever the Weights grid gains rows: only the rebuild on
// leaving the Define page grows it, so the notes tell whether it ran before the page changed.
class TRebuildProbe {
public:
    TRebuildProbe(const TStringGrid& weights, const QTabWidget& pages) {
        connection_ =
            QObject::connect(weights.model(), &QAbstractItemModel::rowsInserted,
                             [this, &pages] { PagesShown.push_back(pages.currentIndex()); });
    }
    ~TRebuildProbe() { QObject::disconnect(connection_); }
    TRebuildProbe(const TRebuildProbe&) = delete;
    TRebuildProbe& operator=(const TRebuildProbe&) = delete;

    std::vector<int> PagesShown;

private:
    QMetaObject::Connection connection_;
};

const std::vector<int> RebuiltOnDefine = {TVarnikF::PageDefine};
const std::vector<int> NotRebuilt;

TEST_F(TWindowTest, AClickOnAnotherTabRebuildsBeforeThePageChanges) {
    OpenPair(PairXY1, PairXY2);
    TRebuildProbe probe(Grid("GridDistance"), Pages());
    ClickTab(TVarnikF::PageDefine); // the page already shown: no change
    EXPECT_EQ(probe.PagesShown, NotRebuilt);

    ClickTab(TVarnikF::PageWeights);
    EXPECT_EQ(probe.PagesShown, RebuiltOnDefine);
    EXPECT_EQ(ShownPage(), TVarnikF::PageWeights);
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), 4);
}

TEST_F(TWindowTest, OnlyTheUsersLeavingOfDefineRebuilds) {
    OpenPair(PairXY1, PairXY2);
    TRebuildProbe probe(Grid("GridDistance"), Pages());
    OpenRunMenu(); // the program's own change to the Notes page
    EXPECT_EQ(ShownPage(), TVarnikF::PageNotes);
    EXPECT_EQ(probe.PagesShown, NotRebuilt);
    ClickTab(TVarnikF::PageWeights); // from Notes: no rebuild
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), 2);
    EXPECT_EQ(probe.PagesShown, NotRebuilt);

    ClickTab(TVarnikF::PageDefine);
    QTest::keyClick(&Pages(), Qt::Key_Tab, Qt::ControlModifier); // by keyboard
    EXPECT_EQ(ShownPage(), TVarnikF::PageWeights);
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), 4);
    EXPECT_EQ(probe.PagesShown, RebuiltOnDefine);
}

TEST_F(TWindowTest, AWheelTurnOverTheTabsStillRebuilds) {
    OpenPair(PairXY1, PairXY2);
    QTabBar* bar = Pages().tabBar();
    const QPointF position = bar->tabRect(TVarnikF::PageDefine).center();
    QWheelEvent turn(position, bar->mapToGlobal(position), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &turn);
    if (ShownPage() == TVarnikF::PageDefine)
        GTEST_SKIP() << "this style does not turn pages with the wheel";
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), 4);
}

// A key pressed while the Define page is shown, on the page control or on its tab bar.
struct TPageKey {
    const char* Name;
    bool OnTabBar;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int PageAfter;
};

void PrintTo(const TPageKey& key, std::ostream* out) {
    *out << key.Name;
}

class TPageKeyTest : public TWindowTest, public ::testing::WithParamInterface<TPageKey> {};

TEST_P(TPageKeyTest, SwitchesThePageAfterTheRebuild) {
    const TPageKey& key = GetParam();
    OpenPair(PairXY1, PairXY2);
    TRebuildProbe probe(Grid("GridDistance"), Pages());
    QWidget* target = key.OnTabBar ? static_cast<QWidget*>(Pages().tabBar()) : &Pages();
    QTest::keyClick(target, key.Key, key.Modifiers);

    EXPECT_EQ(ShownPage(), key.PageAfter);
    const bool left = key.PageAfter != TVarnikF::PageDefine;
    EXPECT_EQ(probe.PagesShown, left ? RebuiltOnDefine : NotRebuilt);
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), left ? 4 : 2);
}

const Qt::KeyboardModifiers Control = Qt::ControlModifier;
const Qt::KeyboardModifiers ControlShift = Qt::ControlModifier | Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, TPageKeyTest,
    ::testing::Values(
        TPageKey{"ctrl_tab", false, Qt::Key_Tab, Control, TVarnikF::PageWeights},
        TPageKey{"ctrl_page_down", false, Qt::Key_PageDown, Control, TVarnikF::PageWeights},
        TPageKey{"ctrl_shift_tab_round_the_end", false, Qt::Key_Backtab, ControlShift,
                 TVarnikF::PageNotes},
        TPageKey{"ctrl_page_up_round_the_end", false, Qt::Key_PageUp, Control, TVarnikF::PageNotes},
        TPageKey{"ctrl_tab_on_the_tab_bar", true, Qt::Key_Tab, Control, TVarnikF::PageWeights},
        TPageKey{"right_on_the_tab_bar", true, Qt::Key_Right, Qt::NoModifier,
                 TVarnikF::PageWeights},
        TPageKey{"left_on_the_tab_bar_stops_at_the_end", true, Qt::Key_Left, Qt::NoModifier,
                 TVarnikF::PageDefine},
        TPageKey{"page_down_alone_is_no_page_key", false, Qt::Key_PageDown, Qt::NoModifier,
                 TVarnikF::PageDefine}),
    [](const ::testing::TestParamInfo<TPageKey>& info) { return info.param.Name; });

// A page-switching key pressed inside a grid, on the grid itself or in the editor of its
// current cell.
struct TGridKey {
    const char* Name;
    const char* Grid;
    bool Editing;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int PageAfter;
};

void PrintTo(const TGridKey& key, std::ostream* out) {
    *out << key.Name;
}

class TGridKeyTest : public TWindowTest, public ::testing::WithParamInterface<TGridKey> {};

TEST_P(TGridKeyTest, SwitchesThePageFromInsideTheGrid) {
    const TGridKey& key = GetParam();
    OpenPair(PairXY1, PairXY2);
    const bool onWeights = std::string_view(key.Grid) == "GridDistance";
    if (onWeights)
        ClickTab(TVarnikF::PageWeights);
    TRebuildProbe probe(Grid("GridDistance"), Pages());
    TStringGrid& grid = Grid(key.Grid);
    grid.setFocus();
    grid.setCurrentCell(0, 0);
    QWidget* target = &grid;
    if (key.Editing) {
        grid.editItem(grid.item(0, 0));
        target = grid.findChild<QLineEdit*>();
        ASSERT_NE(target, nullptr);
    }
    QTest::keyClick(target, key.Key, key.Modifiers);

    EXPECT_EQ(ShownPage(), key.PageAfter);
    EXPECT_EQ(probe.PagesShown, onWeights ? NotRebuilt : RebuiltOnDefine);
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TGridKeyTest,
    ::testing::Values(TGridKey{"ctrl_tab_in_the_codes", "GridCodes", false, Qt::Key_Tab, Control,
                               TVarnikF::PageWeights},
                      TGridKey{"ctrl_page_down_in_the_codes", "GridCodes", false, Qt::Key_PageDown,
                               Control, TVarnikF::PageWeights},
                      TGridKey{"ctrl_tab_editing_an_abbreviation", "GridCodes", true, Qt::Key_Tab,
                               Control, TVarnikF::PageWeights},
                      TGridKey{"ctrl_tab_in_the_weights", "GridDistance", false, Qt::Key_Tab,
                               Control, TVarnikF::PageNotes},
                      TGridKey{"ctrl_page_down_in_the_weights", "GridDistance", false,
                               Qt::Key_PageDown, Control, TVarnikF::PageNotes},
                      TGridKey{"ctrl_page_up_editing_a_weight", "GridDistance", true,
                               Qt::Key_PageUp, Control, TVarnikF::PageDefine}),
    [](const ::testing::TestParamInfo<TGridKey>& info) { return info.param.Name; });

TEST_F(TWindowTest, TabInsideAGridStillMovesFromCellToCell) {
    OpenPair(PairXY1, PairXY2);
    TStringGrid& codes = Grid("GridCodes");
    codes.setCurrentCell(0, 0);
    QTest::keyClick(&codes, Qt::Key_Tab);
    EXPECT_EQ(codes.currentRow(), 1) << "the codes grid has one editable column";
    EXPECT_EQ(ShownPage(), TVarnikF::PageDefine);
}

TEST_F(TWindowTest, RightAfterOpeningCtrlTabSwitchesThePage) {
    OpenPair(PairXY1, PairXY2);
    TRebuildProbe probe(Grid("GridDistance"), Pages());
    QWidget* focus = Window().focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(ShownPage(), TVarnikF::PageWeights);
    EXPECT_EQ(probe.PagesShown, RebuiltOnDefine);
}

TEST_F(TWindowTest, OpeningTheRunMenuShowsTheNotesAndCapturesTheAbbreviations) {
    OpenPair(PairXY1, PairXY2);
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("Zed"));
    OpenRunMenu();

    EXPECT_EQ(ShownPage(), TVarnikF::PageNotes);
    EXPECT_EQ(Window().AnalysisState().Abbreviations[0], "-");
    EXPECT_EQ(Window().AnalysisState().Abbreviations[1], "Z");
    EXPECT_EQ(Window().AnalysisState().Abbreviations[2], "Y");
    EXPECT_TRUE(dialogs.Errors.empty());

    EditCell(Grid("GridCodes"), 2, 1, QStringLiteral("Q"));
    OpenRunMenu(); // the Notes page already shown: the capture still happens
    EXPECT_EQ(Window().AnalysisState().Abbreviations[2], "Q");
}

TEST_F(TWindowTest, AnEmptyAbbreviationStopsTheCaptureAtItsRow) {
    OpenPair("Event A B C ;\n A B C /\n", "Event A B C ;\n C B A /\n");
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("x"));
    EditCell(Grid("GridCodes"), 2, 1, QString());
    EditCell(Grid("GridCodes"), 3, 1, QStringLiteral("y"));
    OpenRunMenu();

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("Range check error."));
    EXPECT_EQ(ShownPage(), TVarnikF::PageNotes);
    EXPECT_EQ(Window().AnalysisState().Abbreviations[1], "x");
    EXPECT_EQ(Window().AnalysisState().Abbreviations[3], "")
        << "rows after the empty one keep theirs";
}

} // namespace
