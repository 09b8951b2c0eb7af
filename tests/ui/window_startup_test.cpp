// The window right after start-up: what can be used, and the names and captions of its parts.

#include "tests/ui/support/WindowFixture.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Everything is checked before a pair of files is opened. The tab click comes last because the
// earlier checks depend on the page that start-up leaves showing.
TEST_F(TWindowTest, StartsWithOnlyTheFirstOpenSaveExitEditAndAboutAvailable) {
    EXPECT_TRUE(Command("OpenQVFone").isEnabled());
    EXPECT_FALSE(Command("OpenQVFtwo").isEnabled());
    EXPECT_FALSE(Command("Weight1").isEnabled());
    EXPECT_FALSE(Command("Run1").isEnabled());
    EXPECT_FALSE(Pages().isEnabled());
    EXPECT_FALSE(Grid("GridCodes").isEnabled()) << "the empty grid takes no input";
    // One EXPECT line serves eight commands, so the streamed name tells which of them failed.
    for (const char* name :
         {"SaveNotesFile", "Exit", "Cut2", "Copy2", "Paste2", "SelectAll2", "Clear2", "About"})
        EXPECT_TRUE(Command(name).isEnabled()) << name;
    EXPECT_EQ(ShownPage(), TVarnikF::PageDefine);
    EXPECT_FALSE(Window().NotesChanged());
    EXPECT_TRUE(Window().StatusPanelText(0).isEmpty());
    EXPECT_TRUE(Window().StatusPanelText(1).isEmpty());
    // With this policy Qt emits customContextMenuRequested instead of showing the text editor's
    // standard menu. The check covers the policy, not the menu that answers the signal.
    EXPECT_EQ(Notes().contextMenuPolicy(), Qt::CustomContextMenu)
        << "PopupMenu1 is attached to the Notes";

    ClickTab(TVarnikF::PageNotes);
    EXPECT_EQ(ShownPage(), TVarnikF::PageDefine)
        << "the tabs can't be switched before a pair is accepted";
}

TEST_F(TWindowTest, StartsWithTheDefaultSettingsFromAnEmptyStore) {
    EXPECT_EQ(Window().DataDirectory(), QStringLiteral("C:\\"));
    // A local copy lets the five checks read one snapshot of the options.
    const TOptionSettings options = Window().AnalysisOptions();
    EXPECT_FALSE(options.ShowAlign);
    EXPECT_FALSE(options.ShowDLPMatrices);
    EXPECT_FALSE(options.ShowKappaTable);
    EXPECT_EQ(options.OutputWidth, 80);
    EXPECT_EQ(options.TieRule, 0);
}

// Each row pairs an object name with the exact text of its action. The & belongs to the compared
// text and marks the letter Qt underlines, so "e&Xit" has X as its mnemonic.
TEST_F(TWindowTest, CommandsCarryTheirNamesAndCaptions) {
    const struct {
        const char* name;
        const char* caption;
    } commands[] = {
        {"File1", "&File"},
        {"OpenQVFone", "Open &1st QVF file"},
        {"OpenQVFtwo", "Open &2nd QVF file"},
        {"SaveNotesFile", "&Save Notes file"},
        {"Exit", "e&Xit"},
        {"Edit1", "&Edit"},
        {"Cut2", "Cut"},
        {"Copy2", "Copy"},
        {"Paste2", "Paste"},
        {"SelectAll2", "Select all"},
        {"Clear2", "Clear"},
        {"Weight1", "&Weights"},
        {"I1", "Ins=2, del=2, sub=1"},
        {"Distance111", "Ins=1, del=1, sub=&1"},
        {"Distance112", "Ins=1, del=1, sub=&2"},
        {"Distance113", "Ins=1, del=1, sub=&3 (no)"},
        {"Run1", "&Run"},
        {"AlighWithDistance", "&Align events"},
        {"RunOptions", "&Run Options"},
        {"NotesOptions", "&Notes Options"},
        {"About", "&About"},
        {"Cut1", "Cut"},
        {"Copy1", "Copy"},
        {"Paste1", "Paste"},
        {"SelectAll1", "Select all"},
        {"Clear1", "Clear"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        // The search is for a plain QObject because a row may name either a QMenu or a QAction.
        QObject* found = Window().findChild<QObject*>(QLatin1String(command.name));
        ASSERT_NE(found, nullptr);
        // A menu keeps its caption on its menuAction(), so it is swapped for that action and both
        // kinds pass through the same checks below.
        if (auto* menu = qobject_cast<QMenu*>(found))
            found = menu->menuAction();
        auto* action = qobject_cast<QAction*>(found);
        // The cast gives null for an object that is neither kind. The assert then ends the whole
        // test, later rows included, before the pointer is used.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QLatin1String(command.caption));
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    // The menu bar in order, About last and without a drop-down.
    QStringList bar;
    for (QAction* action : Window().findChild<QMenuBar*>(QStringLiteral("MainMenu1"))->actions())
        bar.append(action->text());
    // Comparing the whole list catches a missing, extra or misplaced entry, which the lookup by
    // name above would not.
    EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&Weights", "&Run", "&About"}));
    EXPECT_EQ(Command("About").menu(), nullptr);
}

TEST_F(TWindowTest, ShowsThePagesPanelsAndStatusBarAsDesigned) {
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Align event sequences & give reliability"));
    const QStringList tabs{Pages().tabText(0), Pages().tabText(1), Pages().tabText(2)};
    EXPECT_EQ(tabs, QStringList({"Define", "Weights", "Notes"}));
    // Captions and object names are separate: the page captioned "Weights" is named TabDistance,
    // so code that looks a page up by name can't use the caption.
    const QStringList pages{Pages().widget(0)->objectName(), Pages().widget(1)->objectName(),
                            Pages().widget(2)->objectName()};
    EXPECT_EQ(pages, QStringList({"TabDefine", "TabDistance", "TabNotes"}));
    const QLabel* panelDefine = Window().findChild<QLabel*>(QStringLiteral("PanelDefine"));
    const QLabel* panelCountTop = Window().findChild<QLabel*>(QStringLiteral("PanelCountTop"));
    // Both labels are dereferenced below, so a missing one must end the test here.
    ASSERT_TRUE(panelDefine && panelCountTop);
    // The leading spaces are part of the expected text, and trimming the label would fail the
    // check.
    EXPECT_EQ(panelDefine->text(),
              QStringLiteral("   The 1st column contains codes, the 2nd contains single-character "
                             "abbreviations that you can edit for uniqueness."));
    EXPECT_EQ(panelCountTop->text(),
              QStringLiteral("     If you wish, edit the distance weights given in the matrix "
                             "below.  "));
    EXPECT_EQ(panelDefine->height(), 34);
    EXPECT_EQ(panelCountTop->height(), 34);
    // The casts give both widgets one common pointer type, which the braced list needs for its
    // element type to be deduced.
    for (const QWidget* fixed :
         {static_cast<QWidget*>(&Notes()), static_cast<QWidget*>(&Grid("GridDistance"))}) {
        const QFontMetrics metrics(fixed->font());
        // In a proportional font "i" is narrower than "W", so equal advances show that the font is
        // fixed-pitch.
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')),
                  metrics.horizontalAdvance(QLatin1Char('W')))
            << fixed->objectName().toStdString() << " keeps a fixed-pitch font";
    }
    EXPECT_EQ(Window().findChild<QLabel*>(QStringLiteral("StatusBar1Panel0"))->width(), 250);
    EXPECT_EQ(Window().findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"))->width(), 300);
}

} // namespace
