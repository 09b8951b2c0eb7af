// The last run kept for a later report, as the desktop program keeps it: summed up, it is the
// report varnik-cli makes of the same files and options in one go.

#include "core/run/PairAnalysis.h"
#include "core/run/PairReport.h"
#include "core/run/PairSession.h"
#include "tests/support/SamplePair.h"

#include <gtest/gtest.h>

#include <string>

namespace varnik {
namespace {

const std::string File1 = VARNIK_EXAMPLES_DIR "/observer1.qvf";
const std::string File2 = VARNIK_EXAMPLES_DIR "/observer2.qvf";

TEST(PairSession, KeptRunSummedUpIsTheReportOfTheSameFiles) {
    TAnalysisState state;
    TNotesLines notes;
    TRunResult run;
    run.KeepColumns = true;
    ASSERT_TRUE(testing_support::RunSamplePair(state, notes, run));
    const TPairSession session =
        KeepPairRun(state, run, {File1, File2}, TWeightPreset::InsertDelete2Substitute1, {});
    ASSERT_TRUE(session.HasRun());
    TReportChoices choices;
    choices.Replicates = 300;
    choices.NullReplicates = 40;
    const TPairReportOptions options = PairSessionReportOptions(
        session, TWeightPreset::NeverSubstitute, TAnalysisOptions{}, choices);
    EXPECT_EQ(options.Preset, TWeightPreset::InsertDelete2Substitute1); // the run's, not given
    EXPECT_EQ(options.Bootstrap.Replicates, 300);
    EXPECT_EQ(options.Null.Replicates, 40);

    TPairReport kept = *session.Run;
    SummarisePairReport(options, kept, session.NullState.get());
    TNotesLines direct;
    const TPairReport expected = RunPairReport(File1, File2, options, direct);
    EXPECT_EQ(direct.Lines, notes.Lines);
    EXPECT_EQ(kept.Codes, expected.Codes);
    EXPECT_EQ(kept.Weights, expected.Weights);
    EXPECT_EQ(kept.Files[0].Bytes, expected.Files[0].Bytes);
    EXPECT_EQ(kept.Files[1].Events, expected.Files[1].Events);
    EXPECT_EQ(kept.Summary.Kappa, expected.Summary.Kappa);
    ASSERT_TRUE(kept.Interval && expected.Interval);
    EXPECT_EQ(kept.Interval->Low, expected.Interval->Low);
    ASSERT_TRUE(kept.Null && expected.Null);
    EXPECT_EQ(kept.Null->Kappas, expected.Null->Kappas);
}

TEST(PairSession, ARunWithoutItsKappaKeepsNothing) {
    TAnalysisState state;
    TRunResult run; // never fitted
    EXPECT_FALSE(
        KeepPairRun(state, run, {File1, File2}, TWeightPreset::InsertDelete2Substitute1, {})
            .HasRun());
}

// The window's steps one by one (file 1, file 2, codes, check, preset, abbreviations, run,
// keep): the Notes and the kept run are RunPairReport's; a file opened afterwards, or the
// next run, forgets the kept run, whose report would no longer be the pair's.
TEST(PairAnalysis, StepByStepIsTheReportOfTheSameFilesAndANewFileForgetsIt) {
    TPairAnalysis pair;
    ASSERT_TRUE(pair.OpenFile(1, LoadEventLines(File1)));
    ASSERT_TRUE(pair.OpenFile(2, LoadEventLines(File2)));
    ASSERT_TRUE(pair.MatchCodes());
    ASSERT_TRUE(pair.CheckBoth());
    pair.ApplyPreset(TWeightPreset::InsertDelete2Substitute1);
    pair.CaptureAbbreviations();
    TNotesLines notes;
    TRunResult run;
    pair.Align({}, notes, &run);
    pair.KeepRun(run, {File1, File2}, TWeightPreset::InsertDelete2Substitute1, {});
    ASSERT_TRUE(pair.Kept().HasRun());
    const TPairReportOptions options =
        pair.ReportOptions(TWeightPreset::NeverSubstitute, {}, TReportChoices{});
    EXPECT_EQ(options.Preset, TWeightPreset::InsertDelete2Substitute1);
    TNotesLines direct;
    const TPairReport expected = RunPairReport(File1, File2, options, direct);
    EXPECT_EQ(direct.Lines, notes.Lines);
    EXPECT_EQ(pair.Kept().Run->Files[0].Bytes, expected.Files[0].Bytes);
    EXPECT_EQ(pair.Kept().Run->Codes, expected.Codes);

    TNotesLines again;
    pair.Align({}, again, &run);
    EXPECT_FALSE(pair.Kept().HasRun());
    pair.KeepRun(run, {File1, File2}, TWeightPreset::InsertDelete2Substitute1, {});
    ASSERT_TRUE(pair.OpenFile(1, LoadEventLines(File1)));
    EXPECT_FALSE(pair.Kept().HasRun());
}

} // namespace
} // namespace varnik
