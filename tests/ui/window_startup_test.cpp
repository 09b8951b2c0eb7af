// The window right after start-up: what can be used, and the names and captions of its parts.

#include "WindowFixture.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

TEST_F(TWindowTest, StartsWithOnlyTheFirstOpenSaveExitEditAndAboutAvailable) {
    EXPECT_TRUE(window->OpenQVFone->isEnabled());
    EXPECT_FALSE(window->OpenQVFtwo->isEnabled());
    EXPECT_FALSE(window->Weight1->menuAction()->isEnabled());
    EXPECT_FALSE(window->Run1->menuAction()->isEnabled());
    EXPECT_FALSE(window->PageControl1->isEnabled());
    EXPECT_FALSE(window->GridCodes->isEnabled()) << "the empty grid takes no input";
    for (QAction* action : {window->SaveNotesFile, window->Exit, window->Cut2, window->Copy2,
                            window->Paste2, window->SelectAll2, window->Clear2, window->About})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageDefine);
    EXPECT_FALSE(window->NotesChanged);
    EXPECT_TRUE(window->StatusPanelText(0).isEmpty());
    EXPECT_TRUE(window->StatusPanelText(1).isEmpty());
    EXPECT_EQ(window->Output->contextMenuPolicy(), Qt::CustomContextMenu)
        << "PopupMenu1 is attached to the Notes";

    ClickTab(TVarnikF::PageNotes);
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageDefine)
        << "the tabs can't be switched before a pair is accepted";
}

TEST_F(TWindowTest, StartsWithTheDefaultSettingsFromAnEmptyStore) {
    EXPECT_EQ(window->DataDirectory, QStringLiteral("C:\\"));
    EXPECT_FALSE(window->ShowAlign);
    EXPECT_FALSE(window->ShowDLPMatrices);
    EXPECT_FALSE(window->ShowKappaTable);
    EXPECT_EQ(window->OutputWidth, 80);
    EXPECT_EQ(window->TieRule, 0);
}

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
        QObject* found = window->findChild<QObject*>(QLatin1String(command.name));
        ASSERT_NE(found, nullptr);
        if (auto* menu = qobject_cast<QMenu*>(found))
            found = menu->menuAction();
        auto* action = qobject_cast<QAction*>(found);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QLatin1String(command.caption));
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    // The menu bar in order, About last and without a drop-down.
    QStringList bar;
    for (QAction* action : window->MainMenu1->actions())
        bar.append(action->text());
    EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&Weights", "&Run", "&About"}));
    EXPECT_EQ(window->About->menu(), nullptr);
}

TEST_F(TWindowTest, ShowsThePagesPanelsAndStatusBarAsDesigned) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Align event sequences & give reliability"));
    const QStringList tabs{window->PageControl1->tabText(0), window->PageControl1->tabText(1),
                           window->PageControl1->tabText(2)};
    EXPECT_EQ(tabs, QStringList({"Define", "Weights", "Notes"}));
    EXPECT_EQ(window->PageControl1->widget(0), window->TabDefine);
    EXPECT_EQ(window->PageControl1->widget(1), window->TabDistance);
    EXPECT_EQ(window->PageControl1->widget(2), window->TabNotes);
    EXPECT_EQ(window->PanelDefine->text(),
              QStringLiteral("   The 1st column contains codes, the 2nd contains single-character "
                             "abbreviations that you can edit for uniqueness."));
    EXPECT_EQ(window->PanelCountTop->text(),
              QStringLiteral("     If you wish, edit the distance weights given in the matrix "
                             "below.  "));
    EXPECT_EQ(window->PanelDefine->height(), 34);
    EXPECT_EQ(window->PanelCountTop->height(), 34);
    for (const QWidget* fixed :
         {static_cast<QWidget*>(window->Output), static_cast<QWidget*>(window->GridDistance)}) {
        const QFontMetrics metrics(fixed->font());
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')),
                  metrics.horizontalAdvance(QLatin1Char('W')))
            << fixed->objectName().toStdString() << " keeps a fixed-pitch font";
    }
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("StatusBar1Panel0"))->width(), 250);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"))->width(), 300);
}

} // namespace
