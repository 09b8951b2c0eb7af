// The Edit menu and the pop-up menu act on the Notes, whichever page is shown, and never
// touch NotesChanged.

#include "tests/ui/support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>

namespace {

void SelectCharacters(QTextEdit& edit, int from, int to) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

TEST_F(TWindowTest, ClipboardCommandsActOnTheNotesWhateverPageIsShown) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        RestartWindow();
        // Right after start-up the Define page is shown and the pages are disabled; after a
        // run that wrote an alignment display, the user goes back to the Define page.
        if (changed) {
            TOptionSettings options;
            options.ShowAlign = true;
            SetOptions(options);
            OpenPair(PairXY1, PairXY2);
            AlignEvents();
            ClickTab(TVarnikF::PageDefine);
        }
        ASSERT_EQ(Window().NotesChanged(), changed);
        Notes().setPlainText(QStringLiteral("alpha beta"));

        SelectCharacters(Notes(), 0, 5);
        Command("Copy2").trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));

        SelectCharacters(Notes(), 5, 10);
        Command("Cut1").trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" beta"));
        EXPECT_EQ(Notes().toPlainText(), QStringLiteral("alpha"));

        Command("SelectAll2").trigger();
        Command("Paste1").trigger();
        EXPECT_EQ(Notes().toPlainText(), QStringLiteral(" beta"));

        Notes().setPlainText(QStringLiteral("one\ntwo"));
        SelectCharacters(Notes(), 0, 2);
        Command("Clear2").trigger();
        EXPECT_TRUE(Notes().document()->isEmpty()) << "Clear empties it all";

        EXPECT_EQ(Window().NotesChanged(), changed);
        EXPECT_EQ(ShownPage(), TVarnikF::PageDefine);
    }
}

TEST_F(TWindowTest, ThePopUpMenuSelectsAllAndClears) {
    Notes().setPlainText(QStringLiteral("text"));
    Command("SelectAll1").trigger();
    EXPECT_EQ(Notes().textCursor().selectedText(), QStringLiteral("text"));
    Command("Clear1").trigger();
    EXPECT_TRUE(Notes().document()->isEmpty());
}

} // namespace
