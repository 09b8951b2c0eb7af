// The Edit menu and the pop-up menu act on the Notes, whichever page is shown, and never
// touch NotesChanged.

#include "WindowFixture.h"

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
    // Right after start-up: the Define page is shown and the pages are disabled.
    window->Output->setPlainText(QStringLiteral("alpha beta"));
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        window->NotesChanged = changed;
        window->Output->setPlainText(QStringLiteral("alpha beta"));

        SelectCharacters(*window->Output, 0, 5);
        window->Copy2->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));

        SelectCharacters(*window->Output, 5, 10);
        window->Cut1->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" beta"));
        EXPECT_EQ(window->Output->toPlainText(), QStringLiteral("alpha"));

        window->SelectAll2->trigger();
        window->Paste1->trigger();
        EXPECT_EQ(window->Output->toPlainText(), QStringLiteral(" beta"));

        window->Output->setPlainText(QStringLiteral("one\ntwo"));
        SelectCharacters(*window->Output, 0, 2);
        window->Clear2->trigger();
        EXPECT_TRUE(window->Output->document()->isEmpty()) << "Clear empties it all";

        EXPECT_EQ(window->NotesChanged, changed);
    }
    EXPECT_EQ(window->PageControl1->currentIndex(), TVarnikF::PageDefine);
}

TEST_F(TWindowTest, ThePopUpMenuSelectsAllAndClears) {
    window->Output->setPlainText(QStringLiteral("text"));
    window->SelectAll1->trigger();
    EXPECT_EQ(window->Output->textCursor().selectedText(), QStringLiteral("text"));
    window->Clear1->trigger();
    EXPECT_TRUE(window->Output->document()->isEmpty());
}

} // namespace
