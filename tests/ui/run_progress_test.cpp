// Progress of a long run: shown only past the threshold, repainted at once, hidden at the end.

#include "ui/RunProgress.h"

#include "ui/NotesView.h"

#include <QProgressBar>
#include <QTextEdit>

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace varnik::ui;

namespace {

using TLines = std::vector<std::string>;

TEST(RunProgressBar, ShowsOnlyOnceTheRunHasTakenLongEnough) {
    QProgressBar bar;
    bar.setRange(0, 100);
    bar.hide();
    {
        TRunProgressBar shortRun(bar); // reports long before half a second
        shortRun.ReportProgress(0.5);
        EXPECT_TRUE(bar.isHidden());
    }
    {
        // A threshold of 0 lets the very first report show the bar, so the test need not wait.
        TRunProgressBar longRun(bar, 0);
        longRun.ReportProgress(0.25);
        EXPECT_FALSE(bar.isHidden());
        EXPECT_EQ(bar.value(), 25);
        // 0.999 of 100 is 99.9, and the bar must show 100: the value is rounded, not cut to 99.
        longRun.ReportProgress(0.999);
        EXPECT_EQ(bar.value(), 100);
    }
    EXPECT_TRUE(bar.isHidden()) << "the run is over";
}

TEST(RunFeedback, PutsTheLinesWrittenSoFarIntoTheNotesAtEveryReport) {
    QProgressBar bar;
    bar.setRange(0, 100);
    bar.hide();
    QTextEdit output;
    bool changed = false;
    TNotesView notes(output, changed);
    {
        TRunFeedback feedback(bar, notes, 0);
        notes.AppendLine("LCS = 1");
        notes.AppendLine("GLD = 0");
        // The report moves the waiting lines into the document; the two calls above only hand them
        // to the notes.
        feedback.ReportProgress(0.5);
        EXPECT_EQ(NotesLines(*output.document()), TLines({"LCS = 1", "GLD = 0"}))
            << "appended during the run, under the bar";
        EXPECT_FALSE(bar.isHidden());
        EXPECT_EQ(bar.value(), 50);
        notes.AppendLine("Kappa = 1.00");
        // Finish puts in the line added since the last report and takes the bar from 50 to 100,
        // but leaves it visible. Hiding it is left to the end of the block, when the feedback
        // object is destroyed.
        feedback.Finish();
        EXPECT_EQ(notes.PendingLines(), 0u);
        EXPECT_EQ(NotesLines(*output.document()).back(), "Kappa = 1.00");
        EXPECT_EQ(bar.value(), 100);
        EXPECT_FALSE(bar.isHidden()) << "the bar shows while the last lines go in";
    }
    EXPECT_TRUE(bar.isHidden()) << "the run is over";
}

} // namespace
