// TNotesView: a command's lines land at the end of the Notes in one insertion.

#include "ui/NotesView.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace varnik::ui;

namespace {

using TLines = std::vector<std::string>;

// A text view, a flag and the TNotesView that works on both. Members are built in the order they
// are declared, so the view and the flag must stay above the object that refers to them.
class TNotesViewTest : public ::testing::Test {
protected:
    QTextEdit output;
    bool changed = false;
    TNotesView notes{output, changed};
};

TEST_F(TNotesViewTest, GathersLinesUntilFlushedThenInsertsThemOnce) {
    // The document sends this signal once for each edit, so the count shows whether the lines went
    // in together or one by one.
    QSignalSpy edits(output.document(), &QTextDocument::contentsChange);
    notes.AppendLine("");
    notes.AppendLine("first");
    notes.AppendLine("tab\there");
    EXPECT_TRUE(output.document()->isEmpty());
    EXPECT_EQ(notes.PendingLines(), 3u);

    notes.Flush();
    EXPECT_EQ(edits.count(), 1);
    // The leading empty line is kept, and no extra one appears for the paragraph that an empty
    // document already has.
    EXPECT_EQ(NotesLines(*output.document()), TLines({"", "first", "tab\there"}));
    notes.Flush(); // nothing pending: nothing changes
    EXPECT_EQ(edits.count(), 1);

    notes.AppendLine("");
    notes.AppendLine("second run");
    notes.Flush();
    EXPECT_EQ(NotesLines(*output.document()), TLines({"", "first", "tab\there", "", "second run"}));
}

TEST_F(TNotesViewTest, AppendsAtTheEndWithTheNotesFontWhateverTheCaret) {
    output.setFont(QFont(QStringLiteral("Monospace"), 10));
    output.setHtml(QStringLiteral("<p>user <b>bold</b></p>"));
    QTextCursor cursor(output.document());
    // Position 1 to 3 in "user bold" selects "se". The selection must be the same after the flush,
    // so the insertion may not go through the user's own cursor.
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    output.setTextCursor(cursor);

    notes.AppendLine("GLD = 3");
    notes.Flush();
    EXPECT_EQ(NotesLines(*output.document()), TLines({"user bold", "GLD = 3"}));
    EXPECT_EQ(output.textCursor().selectedText(), QStringLiteral("se"));
    const QTextBlock last = output.document()->lastBlock();
    // The old text ends in bold, which an insertion at the end would normally take over.
    EXPECT_FALSE(last.begin().fragment().charFormat().font().bold())
        << "the pasted formatting does not carry over";
}

TEST_F(TNotesViewTest, KeepsNonAsciiTextAndMarksTheNotesChanged) {
    // The escapes are the UTF-8 bytes of é and €, which must come back unchanged after passing
    // through the document's UTF-16 text.
    notes.AppendLine("Kappa = 0,74 \xc3\xa9\xe2\x82\xac");
    notes.Flush();
    EXPECT_EQ(NotesLines(*output.document()), TLines({"Kappa = 0,74 \xc3\xa9\xe2\x82\xac"}));
    // Flushing does not set the flag. Whoever writes the lines decides separately whether they
    // count as unsaved.
    EXPECT_FALSE(changed);
    notes.MarkNotesChanged();
    EXPECT_TRUE(changed);
}

TEST_F(TNotesViewTest, TheViewLaysTheLinesOutOnceTheEventLoopRuns) {
    output.resize(300, 200);
    output.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&output));
    // 2000 lines are far more than a view 200 pixels high can show, so the scroll bar must get a
    // range once they are laid out.
    for (int i = 0; i < 2000; ++i)
        notes.AppendLine("line");
    notes.Flush();
    EXPECT_FALSE(output.document()->isUndoAvailable()) << "appended lines are no user edit";
    // Waiting runs the event loop, in which the view does its layout. The last block has no laid
    // out lines until then.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return output.document()->lastBlock().layout()->lineCount() > 0; }));
    EXPECT_GT(output.verticalScrollBar()->maximum(), 0);
}

TEST_F(TNotesViewTest, SpacesWrapLikeOtherCharactersYetComeBackAsSpaces) {
    notes.AppendLine("A B - C");
    notes.Flush();
    // The document holds no-break spaces in place of the ordinary ones. Both ways out,
    // NotesLines() and the clipboard, have to turn them back.
    EXPECT_EQ(output.document()->firstBlock().text(), QStringLiteral("A\u00A0B\u00A0-\u00A0C"))
        << "no space may hang past the page's edge";
    EXPECT_EQ(NotesLines(*output.document()), TLines({"A B - C"}));
    output.selectAll();
    output.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A B - C"));
}

TEST_F(TNotesViewTest, ALineBreakInsideAParagraphEndsALine) {
    // A line separator breaks the line but stays inside one paragraph, so counting paragraphs
    // alone would give one line here instead of two.
    output.setPlainText(QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"));
    EXPECT_EQ(NotesLines(*output.document()), TLines({"a", "b"}));
}

} // namespace
