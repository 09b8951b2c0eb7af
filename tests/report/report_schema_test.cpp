// report.json against docs/report.schema.json: the report of every kind and corner varnik-cli
// writes (a pair, a 0/0 pair, no interval or null, segment units, batch pairs; a timed study
// with a scan, without chance figures, of one session, of shared recordings, batch timed
// pairs) validates; and the schema is no rubber stamp: the keys of format 1 and reports
// that mix the two kinds are refused.

#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace varnik::report {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing_support::ReadText;
using testing_support::RunCliCaptured;

// These folders come from macros that the build must define as string literals. The runs only read
// from them, and what they write goes to a temporary folder.
const fs::path Examples = VARNIK_EXAMPLES_DIR;
const fs::path CliFixtures = VARNIK_CLI_FIXTURE_DIR;
const fs::path Timed = VARNIK_TIMED_FIXTURE_DIR;
const fs::path Import = VARNIK_IMPORT_FIXTURE_DIR;
const fs::path Batch = VARNIK_BATCH_FIXTURE_DIR;

// One run of varnik-cli whose reports must validate. Name is the trace label and also the report
// folder's name, so two cases with one name would write into the same folder.
struct TWrittenCase {
    const char* Name;
    std::vector<std::string> Args; // --report-dir <folder>/<Name> follows (batch: also --out)
    // The kind that each report.json below the case's folder must have. For a batch it holds for
    // every pair that wrote one.
    bool Timed;
    // The exit status asked for. A status of 1 does not excuse a missing report: pair-zero ends
    // with 1 and must still leave one.
    int Status;
};

std::vector<TWrittenCase> WrittenCases(const fs::path& folder) {
    const std::string zero = (CliFixtures / "one-code-only-zero-over-zero").string();
    const std::string example = (Timed / "worked-example.csv").string();
    const std::string oneSession = (folder / "one-session.csv").string();
    return {
        {"pair",
         {(Examples / "observer1.qvf").string(), (Examples / "observer2.qvf").string()},
         false,
         0},
        {"pair-zero", {zero + "/file1.qvf", zero + "/file2.qvf"}, false, 1},
        {"pair-no-chance",
         {"--bootstrap", "0", "--null", "0", (Examples / "observer1.qvf").string(),
          (Examples / "observer2.qvf").string()},
         false,
         0},
        {"pair-segment-unit",
         {"--bootstrap-unit", "segment", "--bootstrap", "100", "--null", "20",
          (Examples / "observer1.qvf").string(), (Examples / "observer2.qvf").string()},
         false,
         0},
        {"batch-pairs",
         {"batch", "--manifest", (Batch / "study" / "manifest.csv").string(), "--bootstrap", "100",
          "--null", "20", "--out", (folder / "batch-pairs.csv").string()},
         false,
         1}, // the study's pair "codes" is rejected
        {"timed-scan", {"timed", example, "--tolerance-scan", "0:2:0.5"}, true, 0},
        {"timed-no-chance", {"timed", example, "--bootstrap", "0", "--null", "0"}, true, 0},
        {"timed-one-session", {"timed", oneSession}, true, 0},
        {"timed-recordings",
         {"timed", (Import / "boris-two-videos" / "study.boris").string(), "--pair-by", "media",
          "--state-events", "start-stop", "--with-modifiers", "--null", "20"},
         true,
         0},
        {"batch-timed",
         {"batch", "--manifest", (Timed / "batch" / "manifest.csv").string(), "--bootstrap", "100",
          "--null", "20", "--out", (folder / "batch-timed.csv").string()},
         true,
         1},
    };
}

TEST(ReportSchema, EveryKindOfWrittenReportValidates) {
    testing_support::TTemporaryFolder folder;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the first run reads it. It has one session in which a and b code A at 1 and 1.5 s,
    // and B and A at 3 s.
    std::ofstream(folder.Path / "one-session.csv")
        << "session,observer,onset,code\nonly,a,1,A\nonly,a,3,B\nonly,b,1.5,A\nonly,b,3,A\n";
    // Each case is taken by copy because its arguments are extended below.
    for (TWrittenCase c : WrittenCases(folder.Path)) {
        SCOPED_TRACE(c.Name);
        const fs::path dir = folder.Path / c.Name;
        c.Args.insert(c.Args.end(), {"--report-dir", dir.string()});
        const testing_support::TCliResult run = RunCliCaptured(c.Args);
        // A wrong status does not end the case: the reports are still checked, and the run's
        // stderr is shown with the failure.
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        // Each kind is the one its reports say it is.
        bool any = false;
        // The walk is recursive, so a report counts at whatever depth a run puts it. If the run
        // made no folder, the iterator throws and the test fails here.
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().filename() != "report.json")
                continue;
            // Without this flag a run that left a folder but no report.json would pass, as none of
            // the checks in this loop would have run.
            any = true;
            const auto report = ordered_json::parse(ReadText(entry.path()));
            // The two checks together keep the kinds apart: a timed report has onsets and no
            // segments, a pair's report the reverse.
            EXPECT_EQ(report.contains("onsets"), c.Timed) << entry.path();
            EXPECT_EQ(report.contains("segments"), !c.Timed) << entry.path();
            // What the schema cannot say: the p-value is the count at or above over the
            // defined replicates, each counted with the observed pairing.
            const auto& null = report["null"];
            // The figure is an object only when replicates were asked for, and its p-value may
            // still be null. The key itself must be there in every report, since operator[] on a
            // const object cannot add it.
            if (null.is_object() && !null["p_value"].is_null()) {
                // With 20 replicates, none undefined and 3 at or above, p is (1 + 3) / (1 + 20),
                // about 0.19. The added ones keep p above 0.
                const double defined =
                    null["replicates"].get<double>() - null["undefined"].get<double>();
                EXPECT_DOUBLE_EQ(null["p_value"].get<double>(),
                                 (1.0 + null["at_or_above"].get<double>()) / (1.0 + defined))
                    << entry.path();
            }
        }
        EXPECT_TRUE(any) << "no report written";
        testing_support::ExpectReportsMatchSchema(dir);
    }
}

// A change to a written report that the schema must refuse.
struct TBreakCase {
    const char* Name;
    bool Timed; // applied to the timed report, else to the pair's
    // Changes its argument in place. It should make one change only, or a refusal would not show
    // which change the schema objected to.
    std::function<void(ordered_json&)> Break;
};

// The key from must exist: on a non-const object operator[] adds a missing key as null, and the
// case would then test a null value instead of a renamed figure.
void Rename(ordered_json& object, const std::string& from, const std::string& to) {
    object[to] = object[from];
    object.erase(from);
}

// Built at the first call and kept for the whole run, so the reference stays valid. The cases edit
// parts in place, so the base reports must have them: if "null" or "ci" were a JSON null, indexing
// it by key would replace it with a new object of that one key.
const std::vector<TBreakCase>& BreakCases() {
    static const std::vector<TBreakCase> cases = {
        {"format 1's timed null", true, [](auto& r) { Rename(r, "null", "permutation_null"); }},
        {"format 1's permutations", true,
         [](auto& r) { Rename(r["null"], "replicates", "permutations"); }},
        {"format 1's p95", true, [](auto& r) { Rename(r["null"], "percentile95", "p95"); }},
        {"format 1's kind", true, [](auto& r) { r["kind"] = "timed"; }},
        {"format 1's version", false, [](auto& r) { r["format_version"] = 1; }},
        {"format 1's so", false, [](auto& r) { Rename(r, "observed_disagreements", "so"); }},
        {"format 1's se", false, [](auto& r) { Rename(r, "expected_disagreements", "se"); }},
        {"format 1's se_converged", true,
         [](auto& r) { Rename(r, "expected_disagreements_converged", "se_converged"); }},
        {"format 1's session se", true,
         [](auto& r) { Rename(r["sessions"][0]["agreement"], "expected_disagreements", "se"); }},
        {"a timed report with segments", true,
         [](auto& r) { r["segments"] = ordered_json::array(); }},
        {"a timed report without its tolerance", true,
         [](auto& r) { r["parameters"].erase("tolerance_seconds"); }},
        {"a timed source with an event file's counts", true,
         [](auto& r) { r["files"][0]["events"] = 45; }},
        {"a timed study's null from a pool", true, [](auto& r) { r["null"]["from_pool"] = true; }},
        {"a pair's null from a pool", false, [](auto& r) { r["null"]["from_pool"] = true; }},
        {"a p-value of a form not named", false,
         [](auto& r) { r["null"]["p_value_form"] = "pooled"; }},
        {"a timed interval over segments", true, [](auto& r) { r["ci"]["unit"] = "segment"; }},
        {"a timed report without its sessions", true, [](auto& r) { r.erase("sessions"); }},
        {"a pair without segments", false, [](auto& r) { r.erase("segments"); }},
        {"a pair with a tolerance scan", false,
         [](auto& r) { r["tolerance_scan"] = ordered_json::array(); }},
        {"a pair with a tolerance", false,
         [](auto& r) { r["parameters"]["tolerance_seconds"] = 2; }},
        {"a pair of one file", false, [](auto& r) { r["files"].erase(1); }},
        {"a key the layout does not have", false, [](auto& r) { r["kappa_rescaled"] = 0.5; }},
        {"a count that is not a whole number", false,
         [](auto& r) { r["matrix"]["counts"][0][1] = 1.5; }},
        {"a p-value of 0", false, [](auto& r) { r["null"]["p_value"] = 0; }},
    };
    return cases;
}

// Both base runs leave the chance options at their defaults, so that the cases find an interval
// and a null to edit. That the unchanged pair report validates is shown by the case "pair" above,
// which runs the same files.
TEST(ReportSchema, RefusesFormatOnesTimedKeysAndReportsThatMixTheKinds) {
    testing_support::TTemporaryFolder folder;
    const fs::path pairDir = folder.Path / "pair";
    const fs::path timedDir = folder.Path / "timed";
    // Fatal checks, because without both reports there is nothing to parse or break below.
    ASSERT_EQ(
        RunCliCaptured({"--report-dir", pairDir.string(), (Examples / "observer1.qvf").string(),
                        (Examples / "observer2.qvf").string()})
            .Status,
        0);
    ASSERT_EQ(RunCliCaptured({"timed", (Timed / "worked-example.csv").string(), "--report-dir",
                              timedDir.string()})
                  .Status,
              0);
    const auto pair = ordered_json::parse(ReadText(pairDir / "report.json"));
    const auto timed = ordered_json::parse(ReadText(timedDir / "report.json"));
    for (const TBreakCase& c : BreakCases()) {
        SCOPED_TRACE(c.Name);
        // A fresh copy for each case, so that no change carries over into the next one.
        ordered_json broken = c.Timed ? timed : pair;
        c.Break(broken);
        const fs::path file = folder.Path / "broken.json";
        // The same file serves every case. It is emptied first and closed at the end of this
        // statement, so the checker reads this case's document and nothing of an earlier one.
        std::ofstream(file, std::ios::trunc) << broken.dump(2);
        std::string output;
        // Exactly 1 is asked for, not merely a failure, so a checker that ends with another status
        // does not pass as a refusal.
        EXPECT_EQ(testing_support::CheckReportsAgainstSchema(file, output), 1) << output;
    }
}

} // namespace
} // namespace varnik::report
