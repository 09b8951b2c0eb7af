// The designed menus keep their items, captions, access keys, order and states at every step
// of the workflow; the window's own commands come after them in the File menu.

#include "tests/ui/support/WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <string>
#include <vector>

namespace {

// Name is the object name, by which Command() finds the action; Caption is compared whole, so the
// & that marks the access key must sit before the same letter.
struct TItem {
    const char* Name;
    const char* Caption;
};

// Items are compared as an ordered list, so a moved item fails just as a missing or an added one
// does.
struct TMenu {
    const char* Name;
    const char* Caption;
    std::vector<TItem> Items;
};

// The menu bar as designed, in order; About is an entry without a drop-down.
const std::vector<TMenu> DesignedMenus = {
    {"File1",
     "&File",
     {{"OpenQVFone", "Open &1st QVF file"},
      {"OpenQVFtwo", "Open &2nd QVF file"},
      {"SaveNotesFile", "&Save Notes file"},
      {"Exit", "e&Xit"}}},
    {"Edit1",
     "&Edit",
     {{"Cut2", "Cut"},
      {"Copy2", "Copy"},
      {"Paste2", "Paste"},
      {"SelectAll2", "Select all"},
      {"Clear2", "Clear"}}},
    {"Weight1",
     "&Weights",
     {{"I1", "Ins=2, del=2, sub=1"},
      {"Distance111", "Ins=1, del=1, sub=&1"},
      {"Distance112", "Ins=1, del=1, sub=&2"},
      {"Distance113", "Ins=1, del=1, sub=&3 (no)"}}},
    {"Run1",
     "&Run",
     {{"AlighWithDistance", "&Align events"},
      {"RunOptions", "&Run Options"},
      {"NotesOptions", "&Notes Options"}}},
};

// The pop-up has its own actions, separate from those of the Edit menu (Cut1 beside Cut2), so
// ExpectStates checks both sets.
const std::vector<TItem> DesignedPopup = {{"Cut1", "Cut"},
                                          {"Copy1", "Copy"},
                                          {"Paste1", "Paste"},
                                          {"SelectAll1", "Select all"},
                                          {"Clear1", "Clear"}};

// After the File menu's designed items: a separator, then the window's own commands.
const std::vector<TItem> WindowCommands = {{"SaveAgreementReport", "Save agreement &report\u2026"},
                                           {"CheckFiles", "&Check files\u2026"},
                                           {"OpenStudy", "Open s&tudy\u2026"}};

// Gives UTF-8, so captions ending in an ellipsis compare with the literals above, and failures
// print readably.
std::string Text(const QString& text) {
    return text.toStdString();
}

class TMenusTest : public TWindowTest {
protected:
    // The items of a menu, in order, as "name|caption|shortcut".
    static std::vector<std::string> Items(const QMenu& menu) {
        std::vector<std::string> items;
        for (const QAction* action : menu.actions()) {
            // A separator has no caption worth comparing and becomes "-", the same mark
            // ExpectDesignedMenus puts into the expected File menu.
            items.push_back(action->isSeparator()
                                ? std::string("-")
                                : Text(action->objectName()) + "|" + Text(action->text()) + "|" +
                                      Text(action->shortcut().toString()));
        }
        return items;
    }

    // Uses the format of Items() with nothing after the last bar, as in "Cut2|Cut|". That also
    // demands that no item has a shortcut: one with Ctrl+X would read "Cut2|Cut|Ctrl+X" and fail.
    static std::vector<std::string> Expected(const std::vector<TItem>& items) {
        std::vector<std::string> expected;
        for (const TItem& item : items)
            expected.push_back(std::string(item.Name) + "|" + item.Caption + "|");
        return expected;
    }

    // Items, captions, access keys and order of every designed menu and of the pop-up menu.
    void ExpectDesignedMenus(const char* step) {
        SCOPED_TRACE(step);
        QMenuBar* bar = Window().menuBar();
        const QList<QAction*> entries = bar->actions();
        // Four designed menus and About make five entries. The assertion guards the indexing
        // below; when it fails it leaves only this function, and the calling test goes on.
        ASSERT_EQ(entries.size(), static_cast<qsizetype>(DesignedMenus.size()) + 1);
        for (std::size_t i = 0; i < DesignedMenus.size(); ++i) {
            const TMenu& designed = DesignedMenus[i];
            QMenu* menu = entries[static_cast<qsizetype>(i)]->menu();
            ASSERT_NE(menu, nullptr) << designed.Name;
            EXPECT_EQ(Text(menu->objectName()), designed.Name);
            EXPECT_EQ(Text(menu->title()), designed.Caption);
            std::vector<std::string> expected = Expected(designed.Items);
            // Only the File menu is extended: its four designed items, the separator and the two
            // window commands make seven entries.
            if (std::string(designed.Name) == "File1") {
                expected.push_back("-");
                for (const std::string& item : Expected(WindowCommands))
                    expected.push_back(item);
            }
            EXPECT_EQ(Items(*menu), expected) << designed.Name;
        }
        const QAction* about = entries.back();
        EXPECT_EQ(about->menu(), nullptr);
        EXPECT_EQ(Text(about->objectName()), "About");
        EXPECT_EQ(Text(about->text()), "&About");
        // The pop-up menu does not hang on the menu bar, so it is looked up by its object name.
        auto* popup = Window().findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Items(*popup), Expected(DesignedPopup));
    }

    // Which commands can be chosen: every one that can not is named in disabled.
    void ExpectStates(const char* step, const std::vector<std::string>& disabled) {
        SCOPED_TRACE(step);
        // Only these names are checked. A name passed in disabled but absent here would go
        // unnoticed, so a new command has to be added to this list as well. Weight1 and Run1 stand
        // for their menu-bar entries; the items inside those menus are not checked.
        const char* const commands[] = {"OpenQVFone",
                                        "OpenQVFtwo",
                                        "SaveNotesFile",
                                        "Exit",
                                        "Cut2",
                                        "Copy2",
                                        "Paste2",
                                        "SelectAll2",
                                        "Clear2",
                                        "Weight1",
                                        "Run1",
                                        "About",
                                        "Cut1",
                                        "Copy1",
                                        "Paste1",
                                        "SelectAll1",
                                        "Clear1",
                                        "CheckFiles",
                                        "SaveAgreementReport"};
        for (const char* name : commands) {
            const bool expected =
                std::find(disabled.begin(), disabled.end(), std::string(name)) == disabled.end();
            EXPECT_EQ(Command(name).isEnabled(), expected) << name;
        }
    }
};

TEST_F(TMenusTest, DesignedMenusAndStatesHoldAtEveryStep) {
    ExpectDesignedMenus("start-up");
    ExpectStates("start-up", {"OpenQVFtwo", "Weight1", "Run1", "SaveAgreementReport"});

    // While the second open dialog shows: the first file accepted, the second open begun.
    bool looked = false;
    dialogs.OnFileDialog = [this, &looked](const TFileDialogSetup& setup) {
        if (setup.Title != QStringLiteral("Open 2nd QVF file") || looked)
            return;
        looked = true;
        ExpectDesignedMenus("second open");
        ExpectStates("second open", {"Weight1", "Run1", "SaveAgreementReport"});
    };
    OpenPair(PairXY1, PairXY2);
    EXPECT_TRUE(looked);
    dialogs.OnFileDialog = nullptr;
    ExpectDesignedMenus("pair accepted");
    ExpectStates("pair accepted", {"SaveAgreementReport"});

    AlignEvents();
    ASSERT_TRUE(dialogs.Errors.empty());
    ExpectDesignedMenus("after a run");
    ExpectStates("after a run", {});

    // A refused pair disables nothing that was enabled, but the last run's report, which is
    // not the report of the files now open.
    dialogs.FileAnswers = {WriteFile(QStringLiteral("refused.qvf"), "Nonsense X ;\n X /\n")};
    Command("OpenQVFone").trigger();
    ASSERT_FALSE(dialogs.Errors.empty());
    ExpectDesignedMenus("refused first file");
    ExpectStates("refused first file", {"SaveAgreementReport"});

    // A run that stops on an error leaves no report to save.
    OpenPair(PairXY1, PairXY2);
    EditCell(Grid("GridDistance"), 1, 1, QStringLiteral("many"));
    dialogs.Errors.clear();
    AlignEvents();
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    ExpectDesignedMenus("stopped run");
    ExpectStates("stopped run", {"SaveAgreementReport"});
}

TEST_F(TMenusTest, RefusedPairLeavesCheckFilesAsTheOnlyWayToItsProblems) {
    OpenPair("Event X Y ;\n X Q ; Y /\n", PairXY2);
    ASSERT_FALSE(dialogs.Errors.empty());
    // The first file uses Q, which its header does not declare. Compared with start-up, Open 2nd
    // is no longer in the list, so it must be enabled here, as must Check files.
    ExpectStates("refused pair at start", {"Weight1", "Run1", "SaveAgreementReport"});
}

} // namespace

namespace {

TEST_F(TWindowTest, SaveNotesDialogIsTitledSaveAs) {
    // An empty answer cancels the dialog, so no file is written, while its title and mode are
    // still recorded.
    dialogs.FileAnswers = {QString()};
    Command("SaveNotesFile").trigger();
    ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.FileDialogs[0].Title, QStringLiteral("Save As"));
    EXPECT_EQ(dialogs.FileDialogs[0].Mode, TFileDialogSetup::TMode::Save);
}

} // namespace
