// Align events through the window: the weights read from the grid, the run's lines in the
// Notes, NotesChanged, and a weight cell that is no whole number.

#include "WindowFixture.h"

#include <QLocale>
#include <QTextCursor>
#include <QTextEdit>

namespace {

class TRunTest : public TWindowTest {
protected:
    void AlignEvents() {
        OpenRunMenu();
        window->AlighWithDistanceClick();
    }
};

TEST_F(TRunTest, AlignEventsWritesTheCoresLinesIntoTheNotes) {
    window->ShowAlign = true;
    window->ShowDLPMatrices = true;
    window->ShowKappaTable = true;
    window->TieRule = 2;
    window->OutputWidth = 81;
    OpenExamplePair();
    EditCell(*window->GridCodes, 1, 1, QStringLiteral("@"));
    AlignEvents();

    const auto expected =
        CoreNotesLines(ReadExample("observer1.qvf"), ReadExample("observer2.qvf"));
    ASSERT_GT(expected.size(), 50u);
    EXPECT_EQ(window->NotesLines(), expected);
    EXPECT_TRUE(window->NotesChanged);
    EXPECT_TRUE(dialogs.Errors.empty());

    // A second run appends the same lines again, from zeroed tallies.
    AlignEvents();
    std::vector<std::string> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(window->NotesLines(), twice);
}

// The kappa follows the user's regional settings: a decimal comma where they have one.
TEST_F(TRunTest, TheKappaHasTheUsersDecimalSeparator) {
    struct TLocaleGuard {
        QLocale saved;
        ~TLocaleGuard() { QLocale::setDefault(saved); }
    } guard;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    OpenExamplePair();
    AlignEvents();

    ASSERT_FALSE(window->NotesLines().empty());
    EXPECT_EQ(window->NotesLines().back(), "Kappa = 0,74");
}

TEST_F(TRunTest, ARunWithTheDisplayOptionsOffLeavesNotesChangedClear) {
    OpenExamplePair();
    AlignEvents();

    EXPECT_EQ(window->NotesLines(),
              CoreNotesLines(ReadExample("observer1.qvf"), ReadExample("observer2.qvf")));
    EXPECT_EQ(window->NotesLines().back().rfind("Kappa = ", 0), 0u);
    EXPECT_FALSE(window->NotesChanged);
}

TEST_F(TRunTest, EditedWeightsAreReadFromTheGrid) {
    OpenPair(PairXY1, PairXY2);
    ClickTab(TVarnikF::PageWeights);
    EditCell(*window->GridDistance, 2, 3, QStringLiteral(" -4 "));
    AlignEvents();

    EXPECT_EQ(window->State.DistanceWeights[1][2], -4);
    EXPECT_EQ(window->NotesLines(), CoreNotesLines(PairXY1, PairXY2));
}

TEST_F(TRunTest, RunLinesGoToTheEndWhateverTheCaretOrSelection) {
    OpenPair(PairXY1, PairXY2);
    window->Output->setPlainText(QStringLiteral("typed by the user\nsecond line"));
    QTextCursor cursor(window->Output->document());
    cursor.setPosition(2);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    window->Output->setTextCursor(cursor);
    AlignEvents();

    std::vector<std::string> expected{"typed by the user", "second line"};
    const auto run = CoreNotesLines(PairXY1, PairXY2);
    expected.insert(expected.end(), run.begin(), run.end());
    EXPECT_EQ(window->NotesLines(), expected);
    EXPECT_EQ(window->Output->textCursor().selectedText(), QStringLiteral("ped by"));
}

TEST_F(TRunTest, AWeightCellThatIsNoNumberStopsBeforeTheRun) {
    OpenPair(PairXY1, PairXY2);
    ClickTab(TVarnikF::PageWeights);
    EditCell(*window->GridDistance, 1, 1, QStringLiteral("5"));  // W[0][0], read first
    EditCell(*window->GridDistance, 2, 3, QStringLiteral("1x")); // W[1][2]
    EditCell(*window->GridDistance, 3, 3, QStringLiteral("9"));  // W[2][2], after the bad one
    AlignEvents();

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("'1x' is not a valid integer value."));
    EXPECT_EQ(window->State.DistanceWeights[0][0], 5);
    EXPECT_EQ(window->State.DistanceWeights[2][2], 0);
    EXPECT_TRUE(window->Output->document()->isEmpty());

    EditCell(*window->GridDistance, 2, 3, QStringLiteral("1"));
    EditCell(*window->GridDistance, 1, 1, QString()); // the corner, unused but read
    AlignEvents();
    EXPECT_EQ(dialogs.Errors.back().Text, QStringLiteral("'' is not a valid integer value."));
}

TEST_F(TRunTest, AStopInTheMiddleKeepsTheLinesWrittenBeforeIt) {
    // A pair whose structures differ is rejected, but the commands stay available from the
    // pair accepted before; the run then pairs segments as the flags fall and the second
    // file's reader runs dry: 101 nil events stop it.
    OpenPair("Event A ;\n A /\n", "Event A ;\n A /\n");
    OpenPair("Event A ;\n A / A / A /\n", "Event A ;\n A /\n");
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    AlignEvents();

    ASSERT_EQ(dialogs.Errors.size(), 2u);
    EXPECT_EQ(dialogs.Errors[1].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[1].Text, QStringLiteral("Range check error."));
    EXPECT_EQ(window->NotesLines(), std::vector<std::string>({"LCS = 1", "GLD = 0"}));
}

} // namespace
