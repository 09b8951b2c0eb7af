// varnik-cli batch through RunCli: the table of a study with ok, rejected, unreadable and
// unpaired pairs, the carried columns, the same bytes for any number of threads, the pooled
// row against one run over the concatenated files, malformed manifests and bad usage.

#include "cli/BatchProgress.h"
#include "core/io/CsvReader.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

// The tests run the batch command inside the test process and judge the captured status, output,
// error text and the files the run leaves. CSV tables go through ParseTable, so most checks look
// up a figure by row id and column name, not by position. Expected values come from hand-worked
// literals, from a single-pair run over the same files, or from a second batch that has to agree
// with the first. The statuses checked are 0 when each pair is ok or has an undefined kappa, 1
// when some pair was rejected, unreadable or unpaired, and 2 when the batch could not start. Tests
// that need their own manifest or output write it to a temporary folder.
const fs::path Fixtures = VARNIK_BATCH_FIXTURE_DIR;

using testing_support::ReadText;
using testing_support::RunCliCaptured;
using testing_support::TCliResult;

// The arguments come by value, so putting "batch" in front leaves the caller's list as it was; the
// loops over usage cases rely on that.
TCliResult RunBatchCli(std::vector<std::string> args) {
    args.insert(args.begin(), "batch");
    return RunCliCaptured(args);
}

// Pass relative names: joining an absolute path with operator/ would drop Fixtures and give the
// argument back.
std::string Path(const fs::path& relative) {
    return (Fixtures / relative).string();
}

// The table's rows as maps from column name to value.
struct TTable {
    // Kept apart from Rows because the maps sort their keys by name and so lose the header's
    // order, which the tests also check.
    std::vector<std::string> Columns;
    std::vector<std::map<std::string, std::string>> Rows;

    // The search is linear and gives the first row with the id, so a duplicate further down is
    // hidden. The reference points into this table, which has to outlive it; the tests therefore
    // hold the table in a variable of its own. The pooled row is found like the others, by the id
    // "pooled".
    const std::map<std::string, std::string>& Row(const std::string& id) const {
        for (const auto& row : Rows)
            if (row.at("id") == id)
                return row;
        throw std::out_of_range("no row " + id);
    }
};

TTable ParseTable(const std::string& csv) {
    // Input without a header makes at(0) throw, so a run that printed nothing fails the test here
    // instead of giving an empty table.
    const std::vector<TCsvRecord> records = ParseCsv(csv);
    TTable table;
    table.Columns = records.at(0).Fields;
    for (std::size_t r = 1; r < records.size(); ++r) {
        // This check reports a wrong field count but does not stop. After it, a row that is too
        // short throws at Fields.at(c), while one that is too long loses its surplus fields.
        EXPECT_EQ(table.Columns.size(), records[r].Fields.size());
        std::map<std::string, std::string>& row = table.Rows.emplace_back();
        for (std::size_t c = 0; c < table.Columns.size(); ++c)
            row[table.Columns[c]] = records[r].Fields.at(c);
    }
    return table;
}

// What a single-pair run writes first on stderr for the same files.
std::string SinglePairMessage(const std::string& file1, const std::string& file2) {
    const std::string text = RunCliCaptured({file1, file2}).Err;
    // Without a newline find gives npos and substr keeps the whole text, so an empty stderr gives
    // an empty message.
    return text.substr(0, text.find('\n'));
}

// The order counts: the list is compared as a sequence with the end of the CSV header and with the
// JSON keys. The manifest's own columns come before these 18, so a new result column has to be
// entered here at its place.
const std::vector<std::string> ResultColumns = {
    "status",    "message",    "sessions",
    "segments",  "events1",    "events2",
    "n",         "agreements", "p_o",
    "kappa",     "kappa_text", "ci_low",
    "ci_high",   "ci_method",  "cohen_kappa_paired",
    "null_mean", "null_p",     "kappa_rescaled_to_null"};

TEST(Batch, ManifestWithOkRejectedAndMissingPairs) {
    // Two threads share the pairs, yet the rows are expected in the manifest's order with the
    // pooled row last.
    const TCliResult run = RunBatchCli({"--jobs", "2", "--manifest", Path("study/manifest.csv")});
    // Two pairs that fail give status 1 and leave stderr empty; what went wrong with them stands
    // in their message column.
    EXPECT_EQ(1, run.Status);
    EXPECT_EQ("", run.Err);
    const TTable table = ParseTable(run.Out);
    std::vector<std::string> columns = {"id", "file1", "file2", "observers", "note"};
    columns.insert(columns.end(), ResultColumns.begin(), ResultColumns.end());
    EXPECT_EQ(columns, table.Columns);
    // ASSERT, not EXPECT, because the loop below indexes five rows and would read past the end of
    // a shorter table.
    ASSERT_EQ(5u, table.Rows.size());
    const std::vector<std::string> ids = {"worked", "codes", "missing", "sample", "pooled"};
    const std::vector<std::string> statuses = {"ok", "rejected", "unreadable", "ok", "pooled"};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], table.Rows[i].at("id"));
        EXPECT_EQ(statuses[i], table.Rows[i].at("status")) << ids[i];
    }
    // Relative names in a manifest count from the manifest's own folder, while the table keeps
    // them as written. They are joined with that folder here so that the single-pair run opens the
    // same files.
    const fs::path study = Fixtures / "study";
    for (const std::string id : {"codes", "missing"}) {
        const auto& row = table.Row(id);
        EXPECT_EQ(SinglePairMessage((study / row.at("file1")).string(),
                                    (study / row.at("file2")).string()),
                  row.at("message"));
        // A pair that failed has empty figures, not zeros, since 0 is a value kappa can really
        // take.
        EXPECT_EQ("", row.at("kappa"));
        EXPECT_EQ("", row.at("n"));
    }
    // The comparison with the single-pair run would also pass if both messages changed together;
    // the literal texts here pin the wording itself.
    EXPECT_EQ("Codes in 1st and 2nd files don't match.", table.Row("codes").at("message"));
    EXPECT_EQ("Cannot open file \"" + (study / "obs2/not-there.qvf").string() +
                  "\". No such file or directory.",
              table.Row("missing").at("message"));
    // An ok row can carry a message too: here it explains why the interval columns are empty, so a
    // filled message alone does not mean that the pair failed.
    const auto& worked = table.Row("worked");
    // One session: no session interval, and the way out named with what it assumes.
    EXPECT_EQ("No interval: fewer than 2 sessions; --bootstrap-unit segment gives an interval "
              "that assumes the segments independent of each other.",
              worked.at("message"));
    EXPECT_EQ("Interval: only 3 sessions: with fewer than 40 units the interval is the "
              "jackknife-t, which covered 0.939 to 0.954 of simulated studies of 5 to 30 units at "
              "a nominal 95 % (docs/inference.md).",
              table.Row("sample").at("message"));
    EXPECT_EQ("0.55", worked.at("kappa_text"));
    EXPECT_EQ("0.74", table.Row("sample").at("kappa_text"));
    // Which interval a row has: none without one, the jackknife-t over few units.
    EXPECT_EQ("", worked.at("ci_method"));
    EXPECT_EQ("jackknife-t", table.Row("sample").at("ci_method"));
}

// Runs the same study once to CSV and once to JSON and brings both into maps of strings, so that
// one set of checks covers both formats. The notes hold a comma, double quotes and a line break,
// the characters that CSV has to quote and JSON has to escape.
TEST(Batch, ExtraManifestColumnsAreCarriedUnchanged) {
    for (const char* out : {"table.csv", "table.json"}) {
        SCOPED_TRACE(out);
        const testing_support::TTemporaryFolder temporary{"varnik-batch-carried-"};
        const fs::path dir = temporary.Path;
        const TCliResult run = RunBatchCli({"--manifest", Path("study/manifest.csv"), "--out",
                                            (dir / out).string(), "--jobs", "3"});
        EXPECT_EQ(1, run.Status);
        EXPECT_EQ("", run.Out);
        const std::string text = ReadText(dir / out);
        std::vector<std::map<std::string, std::string>> rows;
        if (std::string(out).ends_with(".json")) {
            // ordered_json keeps the keys as the file has them; the plain json type would sort
            // them and make the order checks below meaningless.
            const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
            ASSERT_TRUE(json.is_array());
            std::vector<std::string> keys;
            for (const auto& item : json.front().items())
                keys.push_back(item.key());
            // The manifest's five columns take positions 0 to 4: id, file1, file2, observers,
            // note. Hence observers is at 3 and the result columns start at 5.
            EXPECT_EQ("observers", keys.at(3));
            EXPECT_EQ(std::vector<std::string>(keys.begin() + 5, keys.end()), ResultColumns);
            for (const auto& object : json) {
                auto& row = rows.emplace_back();
                // Strings are taken without their quotes and other values as their JSON text, so a
                // null becomes the word "null". The pooled row's empty observers, checked below,
                // must therefore be an empty string in the JSON and not a null.
                for (const auto& item : object.items())
                    row[item.key()] = item.value().is_string() ? item.value().get<std::string>()
                                                               : item.value().dump();
            }
            // Row 1 is the rejected pair. A figure it lacks is null in JSON where the CSV has an
            // empty field, and a figure that exists is a number, not a quoted string.
            EXPECT_TRUE(json.at(1).at("kappa").is_null());
            EXPECT_TRUE(json.at(0).at("kappa").is_number());
        } else {
            rows = ParseTable(text).Rows;
        }
        ASSERT_EQ(5u, rows.size());
        EXPECT_EQ("the worked example, \"by hand\"", rows[0].at("note"));
        EXPECT_EQ("A+C", rows[1].at("observers"));
        EXPECT_EQ("", rows[2].at("note"));
        EXPECT_EQ("two lines\nof note", rows[3].at("note"));
        EXPECT_EQ("obs1/sample.qvf", rows[3].at("file1"));
        EXPECT_EQ("", rows[4].at("observers"));
        fs::remove_all(dir);
    }
}

// With two folders the file name serves as the id. The five rows are two pairs, one file found
// only in each folder, and the pooled row. The message names the folder that lacks the file, so
// "only-first.qvf" is reported against the second one.
TEST(Batch, PairDirsListUnpairedNames) {
    const std::string one = Path("dirs/obs1");
    const std::string two = Path("dirs/obs2");
    const TCliResult run = RunBatchCli({"--pair-dirs", one, two});
    EXPECT_EQ(1, run.Status);
    const TTable table = ParseTable(run.Out);
    ASSERT_EQ(5u, table.Rows.size());
    EXPECT_EQ("ok", table.Row("a.qvf").at("status"));
    EXPECT_EQ("ok", table.Row("b.qvf").at("status"));
    EXPECT_EQ("unpaired", table.Row("only-first.qvf").at("status"));
    EXPECT_EQ("No file \"only-first.qvf\" in \"" + two + "\".",
              table.Row("only-first.qvf").at("message"));
    EXPECT_EQ("unpaired", table.Row("only-second.qvf").at("status"));
    EXPECT_EQ("No file \"only-second.qvf\" in \"" + one + "\".",
              table.Row("only-second.qvf").at("message"));
    EXPECT_EQ("pooled", table.Rows.back().at("status"));
}

TEST(Batch, ExitZeroWhenEveryPairIsOk) {
    const TCliResult run = RunBatchCli({"--manifest", Path("pool/pairs.csv")});
    EXPECT_EQ(0, run.Status);
    EXPECT_EQ("", run.Err);
}

// A study of many pairs whose run times differ, so that threads finish out of order.
fs::path ManyPairsManifest(const fs::path& dir) {
    // With five kinds of pair and the index (i * 7) % 5, the rows go 0, 2, 4, 1, 3 and round
    // again: neighbours differ, and each kind comes eight times in 40 rows. Kind 3 is the rejected
    // "codes" pair, so failures are spread through the study as well.
    const char* pairs[][2] = {{"study/obs1/sample.qvf", "study/obs2/sample.qvf"},
                              {"study/obs1/worked.qvf", "study/obs2/worked.qvf"},
                              {"pool/all-1.qvf", "pool/all-2.qvf"},
                              {"study/obs1/codes.qvf", "study/obs2/codes.qvf"},
                              {"pool/p2-1.qvf", "pool/p2-2.qvf"}};
    std::ofstream manifest(dir / "many.csv", std::ios::binary);
    manifest << "id,file1,file2,order\n";
    for (int i = 0; i < 40; ++i) {
        const auto& pair = pairs[(i * 7) % 5];
        manifest << "pair" << i << "," << Path(pair[0]) << "," << Path(pair[1]) << "," << i << "\n";
    }
    // This name is relative and so is looked for beside the temporary manifest, where no such file
    // was written: one unreadable pair at the very end.
    manifest << "gone,nothing-here.qvf," << Path(pairs[0][1]) << ",40\n";
    return dir / "many.csv";
}

// The keys are paths relative to the folder, so the contents of two report folders with different
// names can be compared. Empty folders leave no entry.
std::map<std::string, std::string> FolderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = ReadText(entry.path());
    return files;
}

TEST(Batch, AnyNumberOfThreadsGivesTheSameBytes) {
    const testing_support::TTemporaryFolder temporary{"varnik-batch-jobs-"};
    const fs::path dir = temporary.Path;
    const std::string manifest = ManyPairsManifest(dir).string();
    for (const char* out : {"table.csv", "table.json"}) {
        SCOPED_TRACE(out);
        // The reference starts empty for each format: the run with one thread fills it, and the
        // run with four is held against it.
        std::map<std::string, std::string> first;
        for (const char* jobs : {"1", "4"}) {
            // Each thread count has its own report folder, so a report that held the folder's name
            // would show up as a difference. In the JSON round both folders already hold the
            // reports of the CSV round, which makes those runs repeats over existing folders.
            const fs::path reports = dir / (std::string("reports-") + jobs);
            const TCliResult run =
                RunBatchCli({"--manifest", manifest, "--jobs", jobs, "--bootstrap", "200", "--out",
                             (dir / out).string(), "--report-dir", reports.string()});
            EXPECT_EQ(1, run.Status);
            std::map<std::string, std::string> files = FolderContents(reports);
            // The table lies outside the report folder and both runs write it to the same path, so
            // it is read before the next run replaces it. It joins the map under a name of its own
            // and is compared like the reports.
            files["(table)"] = ReadText(dir / out);
            if (std::string(out) == "table.csv") {
                // 40 generated pairs, the unreadable one and the pooled row make 42.
                EXPECT_EQ(42u, ParseTable(files["(table)"]).Rows.size());
            }
            if (first.empty()) {
                first = std::move(files);
                continue;
            }
            // The sizes have to agree first, because files[name] below adds an empty entry for a
            // name the second run lacks, and an additional file would otherwise go unnoticed.
            ASSERT_EQ(first.size(), files.size());
            for (const auto& [name, content] : first)
                EXPECT_TRUE(files[name] == content) << name << " differs";
        }
    }
    fs::remove_all(dir);
}

TEST(Batch, PooledRowIsOneRunOverTheConcatenatedFiles) {
    const TTable pairs = ParseTable(RunBatchCli({"--manifest", Path("pool/pairs.csv")}).Out);
    const TTable whole = ParseTable(RunBatchCli({"--manifest", Path("pool/concatenated.csv")}).Out);
    const auto& pooled = pairs.Row("pooled");
    const auto& all = whole.Row("all");
    // The hand-worked sum: pair 1 declares A B, pair 2 A B C; the concatenated files
    // declare A B C and tally
    //      -  A  B  C
    //   -  0  1  0  1
    //   A  0  8  1  0
    //   B  2  1  4  0
    //   C  1  0  0  3
    EXPECT_EQ("22", pooled.at("n"));
    // The agreements are the diagonal of the tally above, 0 + 8 + 4 + 3 = 15, and n is the sum of
    // its cells, 2 + 9 + 7 + 4 = 22 by rows.
    EXPECT_EQ("15", pooled.at("agreements"));
    // The values are compared as text, to the last digit. The interval columns and the message are
    // left out because they depend on the number of units: the pooled row has two pairs to work
    // with, the concatenated study just one.
    for (const char* column : {"n", "agreements", "p_o", "kappa", "kappa_text", "sessions",
                               "segments", "events1", "events2", "cohen_kappa_paired"})
        EXPECT_EQ(all.at(column), pooled.at(column)) << column;
    const TCliResult single = RunCliCaptured({Path("pool/all-1.qvf"), Path("pool/all-2.qvf")});
    EXPECT_NE(std::string::npos, single.Out.find("Kappa = " + pooled.at("kappa_text") + "\n"));
    // The pooled interval is over the two pairs, the jackknife-t: its bounds lie around kappa.
    EXPECT_EQ("jackknife-t", pooled.at("ci_method"));
    EXPECT_EQ("Interval: only 2 pairs: with fewer than 40 units the interval is the jackknife-t, "
              "which covered 0.939 to 0.954 of simulated studies of 5 to 30 units at a nominal "
              "95 % (docs/inference.md).",
              pooled.at("message"));
    // Checked before the conversion below, since std::stod throws on an empty field.
    EXPECT_NE("", pooled.at("ci_low"));
    EXPECT_LE(std::stod(pooled.at("ci_low")), std::stod(pooled.at("kappa")));
    EXPECT_GE(std::stod(pooled.at("ci_high")), std::stod(pooled.at("kappa")));
}

TEST(Batch, StudyPageSortsThePlotByKappaAndLinksEachReport) {
    const testing_support::TTemporaryFolder temporary{"varnik-batch-page-"};
    const fs::path dir = temporary.Path;
    {
        // The braces close the stream before the batch starts; otherwise rows could still sit in
        // its buffer and the batch would read a cut manifest.
        std::ofstream manifest(dir / "study.csv", std::ios::binary);
        manifest << "id,file1,file2\n"
                 << "<sample & co>," << Path("study/obs1/sample.qvf") << ","
                 << Path("study/obs2/sample.qvf") << "\n"
                 << "codes," << Path("study/obs1/codes.qvf") << "," << Path("study/obs2/codes.qvf")
                 << "\n"
                 << "worked," << Path("study/obs1/worked.qvf") << ","
                 << Path("study/obs2/worked.qvf") << "\n";
    }
    const TCliResult run = RunBatchCli({"--manifest", (dir / "study.csv").string(), "--report-dir",
                                        (dir / "reports").string(), "--bootstrap", "100"});
    EXPECT_EQ(1, run.Status);
    // The one id is expected in three forms: as it stands in the folder's name, with entities in
    // the page's text, and percent-encoded in the link.
    EXPECT_TRUE(fs::is_regular_file(dir / "reports" / "<sample & co>" / "report.html"));
    EXPECT_TRUE(fs::is_regular_file(dir / "reports" / "worked" / "report.json"));
    // A rejected pair has no report, so it gets neither a folder nor, further down, a link on the
    // page.
    EXPECT_FALSE(fs::exists(dir / "reports" / "codes"));
    const std::string page = ReadText(dir / "reports" / "index.html");
    // The searches for the labels start at the plot, so text before it on the page cannot decide
    // the order.
    const std::size_t plot = page.find("<svg");
    ASSERT_NE(std::string::npos, plot);
    // Lowest kappa first: worked (0.55) above the sample pair (0.74), whatever the manifest's
    // order.
    const std::size_t worked = page.find(">worked</text>", plot);
    const std::size_t sample = page.find(">&lt;sample &amp; co&gt;</text>", plot);
    ASSERT_NE(std::string::npos, worked);
    ASSERT_NE(std::string::npos, sample);
    EXPECT_LT(worked, sample);
    EXPECT_NE(std::string::npos, page.find("href=\"%3Csample%20%26%20co%3E/report.html\""));
    EXPECT_NE(std::string::npos, page.find("href=\"worked/report.html\""));
    EXPECT_EQ(std::string::npos, page.find("href=\"codes/report.html\""));
    EXPECT_EQ(std::string::npos, page.find("<sample"));
    testing_support::ExpectReportsMatchSchema(dir / "reports");
    fs::remove_all(dir);
}

// A pair in which both observers used one code throughout has an observed and an expected
// agreement of 1, so kappa is (1 - 1) / (1 - 1). Such a pair has a status of its own, keeps its
// counts and still enters the pooled row.
TEST(Batch, AZeroOverZeroPairIsUndefinedWithItsFiguresAndPooled) {
    const testing_support::TTemporaryFolder temporary{"varnik-batch-zero-"};
    const fs::path dir = temporary.Path;
    const fs::path zero = fs::path(VARNIK_CLI_FIXTURE_DIR) / "one-code-only-zero-over-zero";
    {
        std::ofstream manifest(dir / "study.csv", std::ios::binary);
        manifest << "id,file1,file2\n"
                 << "p1," << Path("pool/p1-1.qvf") << "," << Path("pool/p1-2.qvf") << "\n"
                 << "zero," << (zero / "file1.qvf").string() << "," << (zero / "file2.qvf").string()
                 << "\n"
                 << "p2," << Path("pool/p2-1.qvf") << "," << Path("pool/p2-2.qvf") << "\n";
    }
    const TCliResult run = RunBatchCli(
        {"--manifest", (dir / "study.csv").string(), "--report-dir", (dir / "reports").string()});
    // A 0/0 kappa is what the pair's data say, not a failure of the batch.
    EXPECT_EQ(0, run.Status) << run.Err;
    const TTable table = ParseTable(run.Out);
    const auto& row = table.Row("zero");
    EXPECT_EQ("undefined", row.at("status"));
    EXPECT_EQ("Kappa 0/0: every aligned pair matches one and the same code (Invalid floating "
              "point operation); the pair's matrix is pooled.",
              row.at("message"));
    // Unlike a rejected pair, this one was aligned, so n and agreements are filled and only the
    // kappa columns stay empty.
    EXPECT_EQ("3", row.at("n"));
    EXPECT_EQ("3", row.at("agreements"));
    EXPECT_EQ("", row.at("kappa"));
    EXPECT_EQ("", row.at("kappa_text"));
    // Its report folder is written, the kappa marked undefined there.
    EXPECT_TRUE(fs::is_regular_file(dir / "reports" / "zero" / "report.json"));
    // Pooled: its 3 columns, all agreements, are in the pooled matrix (leaving them out would
    // bias the pooled kappa down).
    const TTable pairs = ParseTable(RunBatchCli({"--manifest", Path("pool/pairs.csv")}).Out);
    // Worked through with the pooled study's hand-worked counts: n goes from 22 to 25 and
    // agreements from 15 to 18, so the share that agrees rises from 0.68 to 0.72.
    for (const char* column : {"n", "agreements"})
        EXPECT_EQ(std::stoi(pairs.Row("pooled").at(column)) + 3,
                  std::stoi(table.Row("pooled").at(column)))
            << column;
    EXPECT_LT(std::stod(pairs.Row("pooled").at("kappa")),
              std::stod(table.Row("pooled").at("kappa")));
    testing_support::ExpectReportsMatchSchema(dir / "reports");
    fs::remove_all(dir);
}

TEST(Batch, FiguresUsePointDecimalsWhateverTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A copy is needed because a later setlocale call may overwrite the string that the earlier
    // call returned.
    const std::string restore = previous ? previous : "C";
    // A failed setlocale leaves the locale unchanged, so the test can be skipped here without
    // restoring anything.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const TCliResult csv = RunBatchCli({"--manifest", Path("pool/pairs.csv")});
    // The locale belongs to the whole process, so it is put back before the checks run: a failure
    // among them cannot leave it set, and the std::stod calls of other tests go on reading a
    // decimal point.
    std::setlocale(LC_ALL, restore.c_str());
    const TTable table = ParseTable(csv.Out);
    EXPECT_EQ("0.46", table.Row("p1").at("kappa_text"));
    EXPECT_EQ("0.6666666666666667", table.Row("p1").at("p_o"));
    EXPECT_EQ(std::string::npos, csv.Out.find("0,46"));
}

TEST(Batch, ProgressCountsPairsAndEstimatesTheRest) {
    std::ostringstream shown;
    {
        // The braces end the progress object before the text is read, so whatever its destructor
        // writes is part of what is checked.
        TBatchProgress progress(shown, 4, true);
        progress.Update(1);
        progress.Update(4);
    }
    // The carriage return takes each update back to the start of the line. The last line has no
    // estimate and is shorter, so the erase sequence \x1b[K has to clear what remains of the one
    // before. The 0:00 figures hold as long as both updates come within the first second.
    EXPECT_EQ(0u, shown.str().find("\r1 of 4 pairs, 0:00 elapsed, about 0:00 left"));
    EXPECT_NE(std::string::npos, shown.str().find("\r4 of 4 pairs, 0:00 elapsed\x1b[K\n"));
    std::ostringstream quiet;
    {
        // With false as the last argument not a single byte may be written, not even the closing
        // newline.
        TBatchProgress progress(quiet, 4, false);
        progress.Update(1);
    }
    EXPECT_EQ("", quiet.str());
}

TEST(Batch, MalformedManifestsAndUnwritableFilesGiveStatusTwo) {
    struct {
        const char* file;
        const char* says;
    } const cases[] = {
        {"empty.csv", ":1: the manifest is empty"},
        {"missing-column.csv", ":1: the header has no column \"file1\""},
        {"unbalanced-quotes.csv", ":3: the double quote that opens a field on this line is "
                                  "never closed"},
        {"short-row.csv", ":3: 2 fields where the header has 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Path(fs::path("malformed") / c.file);
        const TCliResult run = RunBatchCli({"--manifest", path});
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("", run.Out);
        EXPECT_EQ(0u, run.Err.find("varnik-cli: " + path + c.says)) << run.Err;
    }
    // A missing output folder stops the batch with status 2, although the pairs themselves are
    // fine.
    const std::string nowhere = Path("no-such-folder/table.csv");
    const TCliResult unwritable =
        RunBatchCli({"--manifest", Path("pool/pairs.csv"), "--out", nowhere});
    EXPECT_EQ(2, unwritable.Status);
    EXPECT_EQ("Cannot create file \"" + nowhere + "\". No such file or directory.\n",
              unwritable.Err);
    const TCliResult missing = RunBatchCli({"--manifest", Path("no-such.csv")});
    EXPECT_EQ(2, missing.Status);
    EXPECT_EQ("Cannot open file \"" + Path("no-such.csv") + "\". No such file or directory.\n",
              missing.Err);
}

TEST(Batch, BadUsageGivesStatusTwo) {
    const std::string manifest = Path("pool/pairs.csv");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--manifest"},
        {"--manifest", manifest, "--pair-dirs", "a", "b"},
        {"--pair-dirs", "a"},
        {"--manifest", manifest, "--jobs", "0"},
        {"--manifest", manifest, "--jobs", "x"},
        {"--manifest", manifest, "--preset", "9"},
        {"--manifest", manifest, "a.qvf", "b.qvf"},
        {"--manifest", manifest, "--notes", "n.rtf"},
        {"--manifest", manifest, "--bogus"},
    };
    for (const auto& args : cases) {
        // The arguments are shown in brackets in a failure's trace, so that an empty one or one
        // with spaces can be told from its neighbours.
        std::string shown;
        for (const std::string& arg : args)
            shown += "[" + arg + "]";
        SCOPED_TRACE(shown);
        const TCliResult run = RunBatchCli(args);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("", run.Out);
        // With 0 as its second argument rfind tries just the start of the text, so this checks the
        // prefix. The word "batch" in it sets usage errors apart from those about a manifest's
        // content, which begin with "varnik-cli: " and the path.
        EXPECT_EQ(0u, run.Err.rfind("varnik-cli batch: ", 0)) << run.Err;
    }
    // The message says what the option lacks.
    struct {
        // An option at the end of the line and one with nothing after its equals sign count alike
        // as lacking a value; "--jobs=" is not reported as a bad number.
        std::vector<std::string> args;
        const char* says;
    } const messages[] = {
        {{"--manifest", manifest, "--jobs"}, "--jobs needs a number"},
        {{"--manifest", manifest, "--jobs="}, "--jobs needs a number"},
        {{"--manifest"}, "--manifest needs a name"},
        {{"--manifest", manifest, "--out"}, "--out needs a name"},
    };
    for (const auto& c : messages)
        EXPECT_EQ(std::string("varnik-cli batch: ") + c.says + "\nTry 'varnik-cli batch --help'.\n",
                  RunBatchCli(c.args).Err);
    // Help that was asked for is a success: status 0, with the text on stdout, where usage errors
    // leave stdout empty.
    const TCliResult help = RunBatchCli({"--help"});
    EXPECT_EQ(0, help.Status);
    EXPECT_EQ(0u, help.Out.find("Usage: varnik-cli batch"));
}

} // namespace
} // namespace varnik::cli
