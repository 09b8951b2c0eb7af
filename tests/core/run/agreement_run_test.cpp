// The one agreement run value of both analyses: a pair's segment pairs and a timed study's
// sessions become units whose cells sum to the run's counts, with the facts of each unit
// as the run left them.

#include "core/base/MatrixRows.h"
#include "core/run/AgreementRunOf.h"
#include "tests/support/SamplePair.h"
#include "tests/support/TimedSessions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varnik {
namespace {

// The units' cells summed into a matrix of the run's codes.
std::vector<std::vector<std::int32_t>> CellSums(const TAgreementRun& run) {
    // One row and column more than there are codes, so that a cell's First and Second serve as
    // indexes unshifted up to CodeCount: three codes give a 4 x 4 matrix. run.Counts must have the
    // same shape for the comparisons below to hold.
    std::vector<std::vector<std::int32_t>> sums(
        static_cast<std::size_t>(run.CodeCount) + 1,
        std::vector<std::int32_t>(static_cast<std::size_t>(run.CodeCount) + 1, 0));
    for (const TAgreementUnit& unit : run.Units) {
        // Added rather than assigned, since the same pair of codes can turn up in several units.
        // The indexing is unchecked, so both numbers must lie between 0 and CodeCount.
        for (const TAgreementCell& cell : run.CellsOf(unit))
            sums[static_cast<std::size_t>(cell.First)][static_cast<std::size_t>(cell.Second)] +=
                static_cast<std::int32_t>(cell.Count);
    }
    return sums;
}

// Segments and units are walked by one index, so the order of the units is pinned as well as their
// contents.
TEST(AgreementRun, APairsSegmentPairsAreItsUnits) {
    const TRunResult results = testing_support::RunSamplePair();
    const TAgreementRun run = AgreementRunOf(results);
    // Stops the test on a mismatch, because the loop uses a unit's index to read results.Segments.
    ASSERT_EQ(results.Segments.size(), run.Units.size());
    for (std::size_t s = 0; s < run.Units.size(); ++s) {
        const TSegmentResult& segment = results.Segments[s];
        const TAgreementUnit& unit = run.Units[s];
        EXPECT_EQ(segment.Session, unit.Session);
        EXPECT_EQ(segment.Segment, unit.Segment);
        // A segment holds its label as an index into results.Labels, a unit holds the label
        // itself.
        EXPECT_EQ(results.Labels[segment.Label1], unit.Label1);
        EXPECT_EQ(results.Labels[segment.Label2], unit.Label2);
        EXPECT_EQ(segment.Length1, unit.Events1);
        EXPECT_EQ(segment.Length2, unit.Events2);
        EXPECT_EQ(segment.Lcs, unit.Lcs);
        EXPECT_EQ(segment.Gld, unit.Gld);
        // Compared unit by unit, because cells credited to the wrong unit would leave the sums
        // after the loop unchanged.
        EXPECT_EQ(SegmentAgreements(results, segment), UnitAgreements(run, unit));
    }
    EXPECT_EQ(results.CodeCount, run.CodeCount);
    EXPECT_EQ(CellSums(run), run.Counts);
    EXPECT_EQ(MatrixRows(RunAgreementCounts(results), results.CodeCount), run.Counts);
}

using testing_support::Session;

TEST(AgreementRun, ATimedStudysSessionsAreItsUnitsWithTheRunsParameters) {
    TTimedStudy study;
    // The two sequences of a session differ in length, 4 and 3 events, then 2 and 4, so Events1
    // and Events2 swapped would show.
    study.Sessions = {Session("first", {"A", "B", "A", "C"}, {"A", "B", "B"}),
                      Session("second", {"C", "C"}, {"C", "A", "C", "B"})};
    TTimedRunOptions options;
    options.Preset = TWeightPreset::InsertDelete2Substitute1;
    options.Analysis.TieRule = TTieRule::InsertSubstituteDelete;
    options.Analysis.OutputWidth = 100;
    TNotesLines notes;
    const TTimedRunResult timed = RunTimedStudy(study, options, notes);
    // Takes the options the study ran with; the tie rule and width expected below are the ones set
    // there.
    const TAgreementRun run = AgreementRunOf(timed, options);
    ASSERT_EQ(timed.Sessions.size(), run.Units.size());
    for (std::size_t s = 0; s < run.Units.size(); ++s) {
        const TTimedSessionResult& session = timed.Sessions[s];
        const TAgreementUnit& unit = run.Units[s];
        EXPECT_EQ(static_cast<int>(s) + 1, unit.Session); // a session is a unit of its own
        // A timed session has one name, which stands as the label on both sides.
        EXPECT_EQ(session.Name, unit.Label1);
        EXPECT_EQ(session.Name, unit.Label2);
        EXPECT_EQ(session.Events1, unit.Events1);
        EXPECT_EQ(session.Events2, unit.Events2);
        EXPECT_EQ(session.Lcs, unit.Lcs);
        EXPECT_EQ(session.Gld, unit.Gld);
        // Only the number of cells is compared here; their values enter through the sums after the
        // loop.
        EXPECT_EQ(session.Counts.Cells().size(), run.CellsOf(unit).size());
    }
    EXPECT_EQ(CellSums(run), run.Counts);
    EXPECT_EQ(MatrixRows(timed.Counts, timed.CodeCount), run.Counts);
    EXPECT_EQ(timed.Codes, run.Codes);
    EXPECT_EQ(TTieRule::InsertSubstituteDelete, run.TieRule);
    EXPECT_EQ(100, run.Width);
    EXPECT_EQ(timed.Summary.KappaText, run.Summary.KappaText);
    EXPECT_EQ(timed.Weights[1][2], run.Weights[1][2]);
    // Whole sessions drawn: as many units to draw as sessions.
    EXPECT_EQ(2u, UnitsBySession(run).Size());
}

} // namespace
} // namespace varnik
