// The Weights page: presets, the rebuild when the user leaves the Define page, and the capture
// of the abbreviations when the Run menu opens.

#include "WindowFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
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

// Notes the page PageControl1 shows whenever the Weights grid gains rows: only the rebuild on
// leaving the Define page grows it, so the notes tell whether it ran before the page changed.
class TRebuildProbe {
public:
    explicit TRebuildProbe(TVarnikF& window) {
        connection_ = QObject::connect(
            window.GridDistance->model(), &QAbstractItemModel::rowsInserted,
            [this, &window] { PagesShown.push_back(window.PageControl1->currentIndex()); });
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
    TRebuildProbe probe(*window);
    ClickTab(TVarnikF::PageDefine); // the page already shown: no change
    EXPECT_EQ(probe.PagesShown, NotRebuilt);

    ClickTab(TVarnikF::PageWeights);
    EXPECT_EQ(probe.PagesShown, RebuiltOnDefine);
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageWeights);
    EXPECT_EQ(window->GridDistance->gridRowCount(), 4);
}

TEST_F(TWindowTest, OnlyTheUsersLeavingOfDefineRebuilds) {
    OpenPair(PairXY1, PairXY2);
    TRebuildProbe probe(*window);
    OpenRunMenu(); // the program's own change to the Notes page
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageNotes);
    EXPECT_EQ(probe.PagesShown, NotRebuilt);
    ClickTab(TVarnikF::PageWeights); // from Notes: no rebuild
    EXPECT_EQ(window->GridDistance->gridRowCount(), 2);
    EXPECT_EQ(probe.PagesShown, NotRebuilt);

    ClickTab(TVarnikF::PageDefine);
    QTest::keyClick(window->PageControl1, Qt::Key_Tab, Qt::ControlModifier); // by keyboard
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageWeights);
    EXPECT_EQ(window->GridDistance->gridRowCount(), 4);
    EXPECT_EQ(probe.PagesShown, RebuiltOnDefine);
}

TEST_F(TWindowTest, AWheelTurnOverTheTabsStillRebuilds) {
    OpenPair(PairXY1, PairXY2);
    QTabBar* bar = window->PageControl1->tabBar();
    const QPointF position = bar->tabRect(TVarnikF::PageDefine).center();
    QWheelEvent turn(position, bar->mapToGlobal(position), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &turn);
    if (window->PageControl1->currentIndex() == TVarnikF::PageDefine)
        GTEST_SKIP() << "this style does not turn pages with the wheel";
    EXPECT_EQ(window->GridDistance->gridRowCount(), 4);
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
    TRebuildProbe probe(*window);
    QWidget* target =
        key.OnTabBar ? static_cast<QWidget*>(window->PageControl1->tabBar()) : window->PageControl1;
    QTest::keyClick(target, key.Key, key.Modifiers);

    EXPECT_EQ(window->PageControl1->currentIndex(), key.PageAfter);
    const bool left = key.PageAfter != TVarnikF::PageDefine;
    EXPECT_EQ(probe.PagesShown, left ? RebuiltOnDefine : NotRebuilt);
    EXPECT_EQ(window->GridDistance->gridRowCount(), left ? 4 : 2);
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
