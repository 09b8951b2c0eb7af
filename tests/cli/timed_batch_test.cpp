// varnik-cli batch over a timed manifest: every pair's figures and report are what varnik-cli
// timed gives for the same source, selectors and tolerance; the pooled row is the agreement of
// the pooled pairs' summed matrices; the statuses, the exit status and the study page; what a
// timed manifest may not hold.

#include "core/agreement/AgreementSummary.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

using testing_support::ReadText;
using testing_support::RunCliCaptured;
using testing_support::TCliResult;
using testing_support::TTemporaryFolder;
using TJson = nlohmann::json;

const fs::path Timed = VARNIK_TIMED_FIXTURE_DIR;
const std::string Manifest = (Timed / "batch" / "manifest.csv").string();
const std::string Example = (Timed / "worked-example.csv").string();
const std::string Same = (Timed / "batch" / "same.csv").string();
const std::string Forty = (Timed / "forty-codes.csv").string();

// The interval and the null, small and seeded, for batch and timed alike.
const std::vector<std::string> Chance = {"--bootstrap", "200", "--null", "40", "--seed", "7"};

// A row of the fixture manifest and the varnik-cli timed command line that runs the same
// pair: the row's tolerance is 1 s, the batch's --tolerance 1.5 s applies to the others.
struct TPairCase {
    std::string Id;
    std::string Status;
    std::vector<std::string> Timed;
};

// The sources by the paths batch takes from the manifest's folder, which report.json's files
// give as they were taken.
const fs::path FromManifest = Timed / "batch";

const std::vector<TPairCase>& PairCases() {
    static const std::vector<TPairCase> cases = {
        {"example",
         "ok",
         {(FromManifest / ".." / "worked-example.csv").string(), "--tolerance", "1"}},
        {"day",
         "ok",
         {(FromManifest / ".." / ".." / "import" / "tidy-table" / "sessions.csv").string(),
          "--observer", "Ana", "--observer", "Ben", "--tolerance", "1.5"}},
        {"videos",
         "ok",
         {(FromManifest / ".." / ".." / "import" / "boris-two-videos" / "study.boris").string(),
          "--pair-by", "media", "--state-events", "start-stop", "--with-modifiers", "--tolerance",
          "1.5"}},
        // The manifest's path, as the message names it.
        {"nobody",
         "unreadable",
         {(Timed / "batch" / ".." / "worked-example.csv").string(), "--observer", "first",
          "--observer", "nobody"}},
        {"same", "undefined", {Same, "--tolerance", "1.5"}},
    };
    return cases;
}

TCliResult RunTimedCli(const TPairCase& pair, const std::string& reportDir) {
    std::vector<std::string> args = {"timed"};
    args.insert(args.end(), pair.Timed.begin(), pair.Timed.end());
    args.insert(args.end(), Chance.begin(), Chance.end());
    args.insert(args.end(), {"--report-dir", reportDir});
    return RunCliCaptured(args);
}

// Adds a report's matrix (codes with nil first, counts by rows) to the pooled one, by code.
void AddMatrix(const TJson& matrix, std::map<std::pair<std::string, std::string>, int>& sum) {
    const TJson& codes = matrix.at("codes");
    for (std::size_t a = 0; a < codes.size(); ++a) {
        for (std::size_t b = 0; b < codes.size(); ++b)
            sum[{codes[a], codes[b]}] += matrix.at("counts")[a][b].get<int>();
    }
}

// The kappa line's kappa of the summed matrix, codes in any order (the fit does not depend on
// it).
double KappaOf(const std::map<std::pair<std::string, std::string>, int>& sum) {
    std::map<std::string, int> index = {{"-", 0}};
    for (const auto& [cell, count] : sum) {
        for (const std::string& code : {cell.first, cell.second})
            index.emplace(code, static_cast<int>(index.size()));
    }
    TCountMatrix counts{};
    for (const auto& [cell, count] : sum)
        counts[index.at(cell.first)][index.at(cell.second)] += count;
    const int k = static_cast<int>(index.size()) - 1;
    const std::optional<double> kappa =
        SummariseAgreement(counts, k, std::vector<std::string>(static_cast<std::size_t>(k)), {})
            .Kappa;
    EXPECT_TRUE(kappa.has_value());
    return kappa.value_or(0.0);
}

TEST(TimedBatch, EveryPairIsWhatTimedGivesAndThePooledRowTheirSummedMatrices) {
    TTemporaryFolder folder;
    const std::string table = (folder.Path / "table.json").string();
    const fs::path study = folder.Path / "study";
    std::vector<std::string> args = {"batch", "--manifest",   Manifest,      "--tolerance",
                                     "1.5",   "--jobs",       "2",           "--out",
                                     table,   "--report-dir", study.string()};
    args.insert(args.end(), Chance.begin(), Chance.end());
    const TCliResult batch = RunCliCaptured(args);
    // A pair that could not be read makes the batch fail; the 0/0 pair does not.
    EXPECT_EQ(batch.Status, 1) << batch.Err;
    EXPECT_EQ(batch.Err, "");
    const TJson rows = TJson::parse(ReadText(table));
    ASSERT_EQ(rows.size(), PairCases().size() + 1);

    std::map<std::pair<std::string, std::string>, int> pooledMatrix;
    std::int64_t pooledN = 0, paired = 0, events = 0;
    for (std::size_t i = 0; i < PairCases().size(); ++i) {
        const TPairCase& pair = PairCases()[i];
        SCOPED_TRACE(pair.Id);
        const TJson& row = rows[i];
        EXPECT_EQ(row.at("id"), pair.Id);
        EXPECT_EQ(row.at("status"), pair.Status) << row.dump();
        const std::string reportDir = (folder.Path / ("timed-" + pair.Id)).string();
        const TCliResult timed = RunTimedCli(pair, reportDir);
        if (pair.Status == "unreadable") {
            EXPECT_EQ(timed.Status, 2);
            EXPECT_EQ(timed.Err.substr(0, timed.Err.find('\n')), row.at("message"));
            EXPECT_TRUE(row.at("kappa").is_null());
            continue;
        }
        if (pair.Status == "undefined") {
            EXPECT_EQ(timed.Status, 1);
            EXPECT_TRUE(row.at("kappa").is_null());
            EXPECT_EQ(row.at("n"), 3);
            pooledMatrix[{"A", "A"}] += 3; // both sessions match A with A, 2 + 1
            pooledN += 3;
            paired += 6;
            events += 6;
            continue;
        }
        ASSERT_EQ(timed.Status, 0) << timed.Err;
        const std::string reportText = ReadText(reportDir + "/report.json");
        const TJson report = TJson::parse(reportText);
        EXPECT_EQ(row.at("kappa"), report.at("kappa"));
        EXPECT_EQ(row.at("kappa_text"), report.at("kappa_text"));
        EXPECT_EQ(row.at("ci_low"), report.at("ci").at("low"));
        EXPECT_EQ(row.at("ci_high"), report.at("ci").at("high"));
        EXPECT_EQ(row.at("ci_method"), report.at("ci").at("method"));
        EXPECT_EQ(row.at("null_mean"), report.at("null").at("mean"));
        EXPECT_EQ(row.at("null_p"), report.at("null").at("p_value"));
        EXPECT_EQ(row.at("tolerance_seconds"), report.at("parameters").at("tolerance_seconds"));
        EXPECT_EQ(row.at("proportion_paired"), report.at("onsets").at("proportion_paired"));
        EXPECT_EQ(row.at("sessions"), report.at("sessions").size());
        // The pair's report folder in the study is the one varnik-cli timed writes.
        EXPECT_TRUE(ReadText((study / pair.Id / "report.json").string()) == reportText)
            << "the study's report.json of the pair differs from varnik-cli timed's";
        AddMatrix(report.at("matrix"), pooledMatrix);
        pooledN += row.at("n").get<std::int64_t>();
        paired += report.at("onsets").at("paired_events").get<std::int64_t>();
        events += report.at("onsets").at("events").get<std::int64_t>();
    }

    const TJson& pooled = rows.back();
    EXPECT_EQ(pooled.at("id"), "pooled");
    EXPECT_EQ(pooled.at("status"), "pooled");
    EXPECT_EQ(pooled.at("n"), pooledN);
    EXPECT_NEAR(pooled.at("kappa").get<double>(), KappaOf(pooledMatrix), 1e-12);
    EXPECT_DOUBLE_EQ(pooled.at("proportion_paired").get<double>(),
                     static_cast<double>(paired) / static_cast<double>(events));
    EXPECT_TRUE(pooled.at("tolerance_seconds").is_null()); // the pairs' tolerances differ
    ASSERT_FALSE(pooled.at("ci_low").is_null());
    EXPECT_LE(pooled.at("ci_low").get<double>(), pooled.at("kappa").get<double>());
    EXPECT_GE(pooled.at("ci_high").get<double>(), pooled.at("kappa").get<double>());
    // Every pooled pair has a null of 40 permutations: the pooled null sums them.
    ASSERT_FALSE(pooled.at("null_mean").is_null());
    EXPECT_GT(pooled.at("null_p").get<double>(), 0.0);

    const std::string page = ReadText((study / "index.html").string());
    EXPECT_NE(page.find("<th>tolerance_seconds</th><th>proportion_paired</th>"), std::string::npos);
    EXPECT_NE(page.find("href=\"videos/report.html\""), std::string::npos);
    EXPECT_NE(page.find("a pair's interval is over its sessions"), std::string::npos);
    testing_support::ExpectReportsMatchSchema(folder.Path);
}

// A manifest written into the test's folder, beside a copy of the worked example (own.csv):
// its lines and batch's options ({folder}: the test's folder), then what batch answers.
struct TManifestCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Options;
    int Status;
    std::string Says; // in the table (status 0, 1) or on standard error (status 2)
};

TEST(TimedBatch, StatusesAndWhatATimedManifestMayNotHold) {
    const std::vector<TManifestCase> cases = {
        {"a 0/0 pair is a finding, not a failure",
         {"id,source", "same," + Same, "example," + Example},
         {},
         0,
         "same," + Same + ",undefined,Kappa 0/0"},
        {"a pair of more codes than a study pools is refused, the others run",
         {"id,source", "forty," + Forty, "example," + Example},
         {},
         1,
         "forty," + Forty +
             ",rejected,\"The pair uses 40 codes, more than a study pools (25); varnik-cli "
             "timed runs it alone.\""},
        {"a missing source",
         {"id,source", "gone,no-such-file.csv", "example," + Example},
         {},
         1,
         "gone,no-such-file.csv,unreadable"},
        {"a classic manifest carries a column source through",
         {"id,file1,file2,source",
          "p1," + (fs::path(VARNIK_BATCH_FIXTURE_DIR) / "pool" / "p1-1.qvf").string() + "," +
              (fs::path(VARNIK_BATCH_FIXTURE_DIR) / "pool" / "p1-2.qvf").string() + ",x"},
         {},
         0,
         "kappa_rescaled_to_null\r\n"},
        {"--tolerance for a classic manifest",
         {"id,file1,file2", "p1,a.qvf,b.qvf"},
         {"--tolerance", "1"},
         2,
         "--tolerance applies to a timed manifest"},
        {"--bootstrap-unit segment for a timed manifest",
         {"id,source", "x," + Example},
         {"--bootstrap-unit", "segment"},
         2,
         "--bootstrap-unit segment does not apply to a timed manifest"},
        {"a bad --tolerance",
         {"id,source", "x," + Example},
         {"--tolerance", "-1"},
         2,
         "'-1' is not a tolerance in seconds"},
        {"an empty source", {"id,source", "x,"}, {}, 2, "manifest.csv:2: source is empty"},
        {"a selector value the selector does not take",
         {"id,source,with_modifiers", "x," + Example + ",maybe"},
         {},
         2,
         "manifest.csv:2: with_modifiers is \"maybe\"; it takes yes, no or nothing"},
        {"a tolerance that is no number of seconds",
         {"id,source,tolerance", "x," + Example + ",2s"},
         {},
         2,
         "manifest.csv:2: tolerance is \"2s\""},
        {"a column named like a timed result column",
         {"id,source,proportion_paired", "x," + Example + ",1"},
         {},
         2,
         "the column \"proportion_paired\" has the name of a result column"},
        {"--out that is a source of a pair",
         {"id,source", "x,own.csv"},
         {"--out", "{folder}/own.csv"},
         2,
         "It is a source of the pair \"x\"."},
        {"no id",
         {"source", Example},
         {},
         2,
         "manifest.csv:1: the header has no column \"id\" (it needs id and source)"},
    };
    for (const TManifestCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTemporaryFolder folder;
        const fs::path manifest = folder.Path / "manifest.csv";
        {
            std::ofstream file(manifest, std::ios::binary);
            for (const std::string& line : c.Lines)
                file << line << "\r\n";
        }
        fs::copy_file(Example, folder.Path / "own.csv");
        std::vector<std::string> args = {"batch",  "--manifest", manifest.string(),
                                         "--jobs", "1",          "--bootstrap",
                                         "0",      "--null",     "0"};
        for (std::string option : c.Options) {
            if (option.rfind("{folder}", 0) == 0)
                option.replace(0, 8, folder.Path.string());
            args.push_back(option);
        }
        const TCliResult run = RunCliCaptured(args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        const std::string& said = c.Status == 2 ? run.Err : run.Out;
        EXPECT_NE(said.find(c.Says), std::string::npos) << said;
        if (c.Status == 2) {
            EXPECT_EQ(run.Out, "");
        }
    }
}

} // namespace
} // namespace varnik::cli
