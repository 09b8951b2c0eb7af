// The Weights page: presets, the rebuild when the user leaves the Define page, and the capture
// of the abbreviations when the Run menu opens.

#include "tests/ui/support/WindowFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <ostream>
#include <vector>

namespace {

TEST_F(TWindowTest, LeavingDefineLaysOutTheWeightsGrid) {
    OpenPair(PairXY1, PairXY2);
    ClickTab(TVarnikF::PageWeights);

    const TStringGrid& grid = Grid("GridDistance");
    // Two codes give four columns and rows: the headings, the (delete) or (insert) entry, X and Y.
    // The counts are asserted first because the row checks below read four cells each.
    ASSERT_EQ(grid.gridColumnCount(), 4);
    ASSERT_EQ(grid.gridRowCount(), 4);
    EXPECT_EQ(GridRow(grid, 0, 4), QStringList({"", "(delete)", "X", "Y"}));
    // Before a preset is chosen, inserting or deleting costs 2, substituting one code for another
    // costs 1, and a code against itself costs 0.
    EXPECT_EQ(GridRow(grid, 1, 4), QStringList({"(insert)", "0", "2", "2"}));
    EXPECT_EQ(GridRow(grid, 2, 4), QStringList({"X", "2", "0", "1"}));
    EXPECT_EQ(GridRow(grid, 3, 4), QStringList({"Y", "2", "1", "0"}));
    // What the user sees: the headings in the header views, the values in the cells.
    EXPECT_EQ(Grid("GridDistance").horizontalHeaderItem(0)->text(), QStringLiteral("(delete)"));
    EXPECT_EQ(Grid("GridDistance").verticalHeaderItem(2)->text(), QStringLiteral("Y"));
    // item() counts from the first value cell and leaves out the headings, so item(2, 1) is row 3,
    // column 2 of the grid as GridRow reads it: Y against X, which is 1.
    EXPECT_EQ(Grid("GridDistance").item(2, 1)->text(), QStringLiteral("1"));
}

TEST_F(TWindowTest, EveryPresetRewritesEveryValueCell) {
    OpenPair("Event A B C ;\n A B C /\n", "Event A B C ;\n C B A /\n");
    ClickTab(TVarnikF::PageWeights);
    // The three arrays run in parallel: presets[n] must produce indel[n] and substitution[n].
    QAction* const presets[] = {&Command("I1"), &Command("Distance111"), &Command("Distance112"),
                                &Command("Distance113")};
    const int indel[] = {2, 1, 1, 1};
    const int substitution[] = {1, 1, 2, 3};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        // A freshly laid out grid already holds the values of I1, so without this odd value the
        // first round would pass even if the preset did nothing.
        EditCell(Grid("GridDistance"), 2, 3, QStringLiteral("77"));
        presets[n]->trigger();
        for (int a = 0; a <= 3; ++a) {
            for (int b = 0; b <= 3; ++b) {
                // Index 0 stands for insertion or deletion, and 1 to 3 for the codes A, B and C.
                // For n = 3, cell (0, 2) expects 1, cell (1, 2) expects 3 and cell (2, 2) expects
                // 0.
                const int expected = a == b ? 0 : (a == 0 || b == 0) ? indel[n] : substitution[n];
                // The grid's row 0 and column 0 hold headings, hence the + 1. The state checked on
                // the next line has no headings and is indexed directly. Both are checked, so the
                // shown text and the stored weights can't drift apart.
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
    // The lambda keeps a reference to the page control, which must outlive the probe. The signal
    // comes when rows are added, so a rebuild that leaves the row count unchanged goes unrecorded.
    // Create the probe while the grid is still at its two starting rows if a rebuild is to be
    // seen.
    TRebuildProbe(const TStringGrid& weights, const QTabWidget& pages) {
        connection_ =
            QObject::connect(weights.model(), &QAbstractItemModel::rowsInserted,
                             [this, &pages] { PagesShown.push_back(pages.currentIndex()); });
    }
    // The lambda writes through this, and the grid's model outlives a probe local to a test, so
    // the connection must end with the probe.
    ~TRebuildProbe() { QObject::disconnect(connection_); }
    // A copy would share the connection while the lambda went on writing to the first object, and
    // destroying either one would cut off both.
    TRebuildProbe(const TRebuildProbe&) = delete;
    TRebuildProbe& operator=(const TRebuildProbe&) = delete;

    // One entry for each rowsInserted signal, in order, so a second growth of the grid shows up as
    // a second entry.
    std::vector<int> PagesShown;

private:
    QMetaObject::Connection connection_;
};

// Exactly one entry: the grid grew once, and Define was still the current page at that moment. A
// rebuild after the page change would record another page.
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

// The same probe watches the whole test, so the single entry expected at the end must come from
// the last step, the keyboard move away from Define.
TEST_F(TWindowTest, OnlyTheUsersLeavingOfDefineRebuilds) {
    OpenPair(PairXY1, PairXY2);
    TRebuildProbe probe(Grid("GridDistance"), Pages());
    OpenRunMenu(); // the program's own change to the Notes page
    EXPECT_EQ(ShownPage(), TVarnikF::PageNotes);
    EXPECT_EQ(probe.PagesShown, NotRebuilt);
    ClickTab(TVarnikF::PageWeights); // from Notes: no rebuild
    // Two rows is the size before a first rebuild. Reaching Weights by way of Notes leaves it so,
    // although a pair is open.
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), 2);
    EXPECT_EQ(probe.PagesShown, NotRebuilt);

    // Going back to Define makes the next step a departure by the user, this time with a key
    // instead of a click.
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
    // An angle delta of -120 is one notch of a common mouse wheel, turned towards the user, which
    // should lead to the next page.
    QWheelEvent turn(position, bar->mapToGlobal(position), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the page can be read on the next line.
    QApplication::sendEvent(bar, &turn);
    if (ShownPage() == TVarnikF::PageDefine)
        GTEST_SKIP() << "this style does not turn pages with the wheel";
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), 4);
}

// Where a key is pressed: on the page control, on its tab bar, or inside a grid, on the grid
// itself or in the editor of its current cell. Inside the Weights grid the Weights page is
// shown; everywhere else the Define page.
enum class TKeyTarget { Pages, TabBar, Codes, CodesEditor, Weights, WeightsEditor };

// One case of TPageKeyTest: the key, where it is pressed, and the page expected afterwards. Name
// also becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct TPageKey {
    const char* Name;
    TKeyTarget Target;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int PageAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const TPageKey& key, std::ostream* out) {
    *out << key.Name;
}

class TPageKeyTest : public TWindowTest, public ::testing::WithParamInterface<TPageKey> {
protected:
    // Shows the target's page and gives it the keyboard.
    QWidget* PrepareTarget(TKeyTarget target) {
        switch (target) {
        case TKeyTarget::Pages:
            return &Pages();
        case TKeyTarget::TabBar:
            return Pages().tabBar();
        case TKeyTarget::Weights:
        case TKeyTarget::WeightsEditor:
            // This click leaves Define and so causes a rebuild of its own. The weights grid
            // therefore has its four rows before the key is pressed.
            ClickTab(TVarnikF::PageWeights);
            return InGrid(Grid("GridDistance"), target == TKeyTarget::WeightsEditor);
        case TKeyTarget::Codes:
        case TKeyTarget::CodesEditor:
            return InGrid(Grid("GridCodes"), target == TKeyTarget::CodesEditor);
        }
        // Reached only with a value outside the listed ones. The null then fails the ASSERT_NE in
        // the test.
        return nullptr;
    }

    // Cell (0, 0) is the first one below and beside the headings. When editing, the result is the
    // line edit that the grid opened as a descendant of itself, or null if no editor opened, which
    // the caller asserts against.
    static QWidget* InGrid(TStringGrid& grid, bool editing) {
        grid.setFocus();
        grid.setCurrentCell(0, 0);
        if (!editing)
            return &grid;
        grid.editItem(grid.item(0, 0));
        return grid.findChild<QLineEdit*>();
    }
};

TEST_P(TPageKeyTest, SwitchesThePageAfterTheRebuild) {
    const TPageKey& key = GetParam();
    OpenPair(PairXY1, PairXY2);
    QWidget* target = PrepareTarget(key.Target);
    ASSERT_NE(target, nullptr);
    // Read after PrepareTarget, which may have moved to Weights, and before the key changes the
    // page.
    const bool fromDefine = ShownPage() == TVarnikF::PageDefine;
    // Created only now, so that a rebuild caused by PrepareTarget isn't counted as the key's
    // doing.
    TRebuildProbe probe(Grid("GridDistance"), Pages());
    QTest::keyClick(target, key.Key, key.Modifiers);

    EXPECT_EQ(ShownPage(), key.PageAfter);
    const bool leftDefine = fromDefine && key.PageAfter != TVarnikF::PageDefine;
    EXPECT_EQ(probe.PagesShown, leftDefine ? RebuiltOnDefine : NotRebuilt);
    // Four rows if the key caused the rebuild or PrepareTarget already had, otherwise two. Left on
    // the tab bar stays on Define, so it expects 2; Ctrl+PageUp from a weight's editor starts on
    // Weights, so it expects 4 and an empty probe.
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), leftDefine || !fromDefine ? 4 : 2);
}

const Qt::KeyboardModifiers Control = Qt::ControlModifier;
const Qt::KeyboardModifiers ControlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The pages run Define, Weights, Notes. The Ctrl keys wrap round, so going back from Define ends
// on Notes, while the Left arrow on the tab bar stops at the first tab. Shift+Tab reaches Qt as
// Key_Backtab, hence that key in the backward case. The lambda at the end names each test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Keys, TPageKeyTest,
    ::testing::Values(TPageKey{"ctrl_tab", TKeyTarget::Pages, Qt::Key_Tab, Control,
                               TVarnikF::PageWeights},
                      TPageKey{"ctrl_page_down", TKeyTarget::Pages, Qt::Key_PageDown, Control,
                               TVarnikF::PageWeights},
                      TPageKey{"ctrl_shift_tab_round_the_end", TKeyTarget::Pages, Qt::Key_Backtab,
                               ControlShift, TVarnikF::PageNotes},
                      TPageKey{"ctrl_page_up_round_the_end", TKeyTarget::Pages, Qt::Key_PageUp,
                               Control, TVarnikF::PageNotes},
                      TPageKey{"ctrl_tab_on_the_tab_bar", TKeyTarget::TabBar, Qt::Key_Tab, Control,
                               TVarnikF::PageWeights},
                      TPageKey{"right_on_the_tab_bar", TKeyTarget::TabBar, Qt::Key_Right,
                               Qt::NoModifier, TVarnikF::PageWeights},
                      TPageKey{"left_on_the_tab_bar_stops_at_the_end", TKeyTarget::TabBar,
                               Qt::Key_Left, Qt::NoModifier, TVarnikF::PageDefine},
                      TPageKey{"page_down_alone_is_no_page_key", TKeyTarget::Pages,
                               Qt::Key_PageDown, Qt::NoModifier, TVarnikF::PageDefine},
                      TPageKey{"ctrl_tab_in_the_codes", TKeyTarget::Codes, Qt::Key_Tab, Control,
                               TVarnikF::PageWeights},
                      TPageKey{"ctrl_page_down_in_the_codes", TKeyTarget::Codes, Qt::Key_PageDown,
                               Control, TVarnikF::PageWeights},
                      TPageKey{"ctrl_tab_editing_an_abbreviation", TKeyTarget::CodesEditor,
                               Qt::Key_Tab, Control, TVarnikF::PageWeights},
                      TPageKey{"ctrl_tab_in_the_weights", TKeyTarget::Weights, Qt::Key_Tab, Control,
                               TVarnikF::PageNotes},
                      TPageKey{"ctrl_page_down_in_the_weights", TKeyTarget::Weights,
                               Qt::Key_PageDown, Control, TVarnikF::PageNotes},
                      TPageKey{"ctrl_page_up_editing_a_weight", TKeyTarget::WeightsEditor,
                               Qt::Key_PageUp, Control, TVarnikF::PageDefine}),
    [](const ::testing::TestParamInfo<TPageKey>& info) { return info.param.Name; });

// The counterpart of the Ctrl+Tab cases: whatever handles page keys inside a grid must let a plain
// Tab through to it.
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
    // The key goes to whichever child holds the window's focus after opening, not to a widget
    // picked by the test, so this depends on where opening a pair leaves the focus.
    QWidget* focus = Window().focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(ShownPage(), TVarnikF::PageWeights);
    EXPECT_EQ(probe.PagesShown, RebuiltOnDefine);
}

TEST_F(TWindowTest, OpeningTheRunMenuShowsTheNotesAndCapturesTheAbbreviations) {
    OpenPair(PairXY1, PairXY2);
    // Three letters go in, and the capture is expected to keep the first, "Z".
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("Zed"));
    OpenRunMenu();

    EXPECT_EQ(ShownPage(), TVarnikF::PageNotes);
    // Entry 0 is "-" and belongs to no code; the codes start at entry 1, in line with the grid's
    // rows below the heading.
    EXPECT_EQ(Window().AnalysisState().Abbreviations[0], "-");
    EXPECT_EQ(Window().AnalysisState().Abbreviations[1], "Z");
    EXPECT_EQ(Window().AnalysisState().Abbreviations[2], "Y");
    EXPECT_TRUE(dialogs.Errors.empty());

    // No page change happens this time, so a capture tied to the switch to Notes would miss this
    // edit.
    EditCell(Grid("GridCodes"), 2, 1, QStringLiteral("Q"));
    OpenRunMenu(); // the Notes page already shown: the capture still happens
    EXPECT_EQ(Window().AnalysisState().Abbreviations[2], "Q");
}

// The capture goes down the rows in order: "x" in row 1 is stored, the empty row 2 raises the
// error, and "y" in row 3 is never reached.
TEST_F(TWindowTest, AnEmptyAbbreviationStopsTheCaptureAtItsRow) {
    OpenPair("Event A B C ;\n A B C /\n", "Event A B C ;\n C B A /\n");
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("x"));
    EditCell(Grid("GridCodes"), 2, 1, QString());
    EditCell(Grid("GridCodes"), 3, 1, QStringLiteral("y"));
    OpenRunMenu();

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("Range check error."));
    // The error stops the capture but not the move to the Notes page.
    EXPECT_EQ(ShownPage(), TVarnikF::PageNotes);
    EXPECT_EQ(Window().AnalysisState().Abbreviations[1], "x");
    // Still empty because no earlier capture ran in this test; "y" here would mean the loop went
    // on past the failing row.
    EXPECT_EQ(Window().AnalysisState().Abbreviations[3], "")
        << "rows after the empty one keep theirs";
}

} // namespace
