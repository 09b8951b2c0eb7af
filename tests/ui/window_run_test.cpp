// Align events through the window: the weights read from the grid, the run's lines in the
// Notes, NotesChanged, and a weight cell that is no whole number.

#include "tests/ui/support/WindowFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

using TRunTest = TWindowTest;

TEST_F(TRunTest, AlignEventsWritesTheCoresLinesIntoTheNotes) {
    TOptionSettings options;
    options.ShowAlign = true;
    options.ShowDLPMatrices = true;
    options.ShowKappaTable = true;
    options.TieRule = 2;
    options.OutputWidth = 81;
    SetOptions(options);
    ASSERT_EQ(Window().AnalysisOptions().TieRule, 2);
    ASSERT_EQ(Window().AnalysisOptions().OutputWidth, 81);
    OpenExamplePair();
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("@"));
    AlignEvents();

    const auto expected =
        CoreNotesLines(ReadExample("observer1.qvf"), ReadExample("observer2.qvf"));
    ASSERT_GT(expected.size(), 50u);
    EXPECT_EQ(Window().NotesLines(), expected);
    EXPECT_TRUE(Window().NotesChanged());
    EXPECT_TRUE(dialogs.Errors.empty());

    // A second run appends the same lines again, from zeroed tallies.
    AlignEvents();
    std::vector<std::string> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(Window().NotesLines(), twice);
}

// A tie rule the store holds outside 0..3 is kept as it is until a run, which it stops before
// the first pair: the range error, and nothing in the Notes.
TEST_F(TRunTest, AStoredTieRuleThatNamesNoRuleStopsTheRun) {
    for (const char* stored : {"7", "-1"}) {
        SCOPED_TRACE(stored);
        PutStored(QStringLiteral("TieRule"), QString::fromLatin1(stored));
        RestartWindow();
        OpenPair("Event A B ;\n A B /\n", "Event A B ;\n B A /\n");
        ASSERT_TRUE(dialogs.Errors.empty());
        AlignEvents();
        ASSERT_EQ(dialogs.Errors.size(), 1u);
        EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("Range check error."));
        EXPECT_TRUE(Notes().document()->isEmpty());
        EXPECT_EQ(Window().AnalysisOptions().TieRule, std::stoi(stored));
    }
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

    ASSERT_FALSE(Window().NotesLines().empty());
    EXPECT_EQ(Window().NotesLines().back(), "Kappa = 0,74");
}

TEST_F(TRunTest, ARunWithTheDisplayOptionsOffLeavesNotesChangedClear) {
    OpenExamplePair();
    AlignEvents();

    EXPECT_EQ(Window().NotesLines(),
              CoreNotesLines(ReadExample("observer1.qvf"), ReadExample("observer2.qvf")));
    EXPECT_EQ(Window().NotesLines().back().rfind("Kappa = ", 0), 0u);
    EXPECT_FALSE(Window().NotesChanged());
}

TEST_F(TRunTest, EditedWeightsAreReadFromTheGrid) {
    OpenPair(PairXY1, PairXY2);
    ClickTab(TVarnikF::PageWeights);
    EditCell(Grid("GridDistance"), 2, 3, QStringLiteral(" -4 "));
    AlignEvents();

    EXPECT_EQ(Window().AnalysisState().DistanceWeights[1][2], -4);
    EXPECT_EQ(Window().NotesLines(), CoreNotesLines(PairXY1, PairXY2));
}

TEST_F(TRunTest, RunLinesGoToTheEndWhateverTheCaretOrSelection) {
    OpenPair(PairXY1, PairXY2);
    Notes().setPlainText(QStringLiteral("typed by the user\nsecond line"));
    QTextCursor cursor(Notes().document());
    cursor.setPosition(2);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    Notes().setTextCursor(cursor);
    AlignEvents();

    std::vector<std::string> expected{"typed by the user", "second line"};
    const auto run = CoreNotesLines(PairXY1, PairXY2);
    expected.insert(expected.end(), run.begin(), run.end());
    EXPECT_EQ(Window().NotesLines(), expected);
    EXPECT_EQ(Notes().textCursor().selectedText(), QStringLiteral("ped by"));
}

TEST_F(TRunTest, AWeightCellThatIsNoNumberStopsBeforeTheRun) {
    OpenPair(PairXY1, PairXY2);
    ClickTab(TVarnikF::PageWeights);
    EditCell(Grid("GridDistance"), 1, 1, QStringLiteral("5"));  // W[0][0], read first
    EditCell(Grid("GridDistance"), 2, 3, QStringLiteral("1x")); // W[1][2]
    EditCell(Grid("GridDistance"), 3, 3, QStringLiteral("9"));  // W[2][2], after the bad one
    AlignEvents();

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("'1x' is not a valid integer value."));
    EXPECT_EQ(Window().AnalysisState().DistanceWeights[0][0], 5);
    EXPECT_EQ(Window().AnalysisState().DistanceWeights[2][2], 0);
    EXPECT_TRUE(Notes().document()->isEmpty());

    EditCell(Grid("GridDistance"), 2, 3, QStringLiteral("1"));
    EditCell(Grid("GridDistance"), 1, 1, QString()); // the corner, unused but read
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
    EXPECT_EQ(Window().NotesLines(), std::vector<std::string>({"LCS = 1", "GLD = 0"}));
}

// Segments of up to 100 events in which one file or the other leaves out an event every few
// events, so the alignment display's middle row has gaps (spaces) all along.
std::pair<std::string, std::string> LongPairWithGaps() {
    std::string first = "Event A B C ;\n";
    std::string second = first;
    for (int segment = 0; segment < 12; ++segment) {
        for (int i = 0; i < 100; ++i) {
            const char* code = (i * (segment + 2)) % 7 < 3 ? "A " : (i % 3 ? "B " : "C ");
            const bool gap = (i + segment) % (5 + segment % 4) == 0;
            if (!gap || segment % 2)
                first += code;
            if (!gap || segment % 2 == 0)
                second += code;
        }
        // The last segment ends with its session.
        const char* end = segment < 11 ? ";\n" : "/\n";
        first += end;
        second += end;
    }
    return {first, second};
}

// Where each line of block's layout starts.
std::vector<int> LineStarts(const QTextBlock& block) {
    std::vector<int> starts;
    const QTextLayout& layout = *block.layout();
    for (int line = 0; line < layout.lineCount(); ++line)
        starts.push_back(layout.lineAt(line).textStart());
    return starts;
}

TEST_F(TRunTest, TheRowsOfAWideAlignmentDisplayWrapAtTheSameColumn) {
    TOptionSettings options;
    options.ShowAlign = true;
    options.OutputWidth = 100;
    SetOptions(options);
    const auto [first, second] = LongPairWithGaps();
    OpenPair(first, second);
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
    AlignEvents();
    ASSERT_EQ(ShownPage(), TVarnikF::PageNotes);
    ASSERT_LT(Notes().viewport()->width(),
              QFontMetrics(Notes().font()).horizontalAdvance(QString(100, QLatin1Char('W'))))
        << "the Notes must be narrower than a row of 100";

    QTextDocument& document = *Notes().document();
    int displays = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.text().startsWith(QStringLiteral("Alignment")))
            continue;
        const QTextBlock rows[3] = {block.next(), block.next().next(), block.next().next().next()};
        // Laying out the rows' region lays out their blocks.
        for (const QTextBlock& row : rows)
            document.documentLayout()->blockBoundingRect(row);
        SCOPED_TRACE(rows[1].text().toStdString());
        ASSERT_EQ(rows[0].length(), rows[1].length());
        ASSERT_EQ(rows[1].length(), rows[2].length());
        const std::vector<int> starts = LineStarts(rows[0]);
        EXPECT_GE(starts.size(), 2u) << "a row of 100 wraps";
        EXPECT_EQ(LineStarts(rows[1]), starts);
        EXPECT_EQ(LineStarts(rows[2]), starts);
        ++displays;
    }
    EXPECT_GE(displays, 12);
    EXPECT_EQ(Window().NotesLines(), CoreNotesLines(first, second)) << "the text is unchanged";
}

} // namespace
