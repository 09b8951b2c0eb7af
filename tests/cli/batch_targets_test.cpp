// varnik-cli batch against hostile names and targets: a pair whose report folder cannot be
// written is a row of its own and the study goes on; targets that would be replaced or
// waited on are refused before any pair runs; pair folders are replaced whole, never
// written in place; one batch at a time per report folder; the progress line stays off the
// terminal the table is written to.

#include "cli/BatchCommand.h"
#include "cli/BatchProgress.h"
#include "core/io/CsvReader.h"
#include "core/io/SystemFiles.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

using testing_support::ReadText;
using testing_support::RunCliCaptured;
using testing_support::TCliResult;

const fs::path Fixtures = VARNIK_BATCH_FIXTURE_DIR;
const fs::path ZeroOverZero = fs::path(VARNIK_CLI_FIXTURE_DIR) / "one-code-only-zero-over-zero";

std::string Fixture(const fs::path& relative) {
    return (Fixtures / relative).string();
}

TCliResult RunBatchCli(std::vector<std::string> args) {
    args.insert(args.begin(), "batch");
    return RunCliCaptured(args);
}

// A batch that must not wait on anything: a run that has not ended after a minute fails.
TCliResult RunBatchWithin(std::vector<std::string> args) {
    auto run = std::async(std::launch::async, [args] { return RunBatchCli(args); });
    if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the batch waited";
        std::_Exit(99); // a thread blocked on a FIFO cannot be joined
    }
    return run.get();
}

struct TTable {
    std::vector<std::string> Ids;
    std::map<std::string, std::map<std::string, std::string>> Rows;
};

TTable ParseTable(const std::string& csv) {
    const std::vector<TCsvRecord> records = ParseCsv(csv);
    TTable table;
    if (records.empty())
        return table;
    const std::vector<std::string>& columns = records[0].Fields;
    for (std::size_t r = 1; r < records.size(); ++r) {
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < columns.size() && c < records[r].Fields.size(); ++c)
            row[columns[c]] = records[r].Fields[c];
        table.Ids.push_back(row["id"]);
        table.Rows[row["id"]] = row;
    }
    return table;
}

class TBatchTargets : public testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() /
              ("varnik-batch-targets-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Reports = Dir / "reports";
    }
    void TearDown() override {
        testing_support::ExpectReportsMatchSchema(Dir);
        fs::remove_all(Dir);
    }

    // A manifest of the study's own fixtures; rows as "id,file1,file2" with absolute paths.
    std::string Manifest(const std::vector<std::string>& rows) const {
        std::ofstream manifest(Dir / "study.csv", std::ios::binary);
        manifest << "id,file1,file2\n";
        for (const std::string& row : rows)
            manifest << row << "\n";
        return (Dir / "study.csv").string();
    }

    static std::string Row(const std::string& id, const std::string& file1,
                           const std::string& file2) {
        return "\"" + id + "\"," + file1 + "," + file2;
    }
    static std::string Worked(const std::string& id) {
        return Row(id, Fixture("study/obs1/worked.qvf"), Fixture("study/obs2/worked.qvf"));
    }
    static std::string Sample(const std::string& id) {
        return Row(id, Fixture("study/obs1/sample.qvf"), Fixture("study/obs2/sample.qvf"));
    }

    std::vector<std::string> TemporariesLeft() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(Dir))
            if (entry.path().filename().string().rfind(".varnik-", 0) == 0)
                left.push_back(entry.path().string());
        return left;
    }

    fs::path Dir;
    fs::path Reports;
};

// The study is never lost: a bad id, an id taken by a file, an unreadable pair and a pair
// whose kappa is 0/0 leave every other pair's report, the whole table with its pooled row
// and the study page, and the exit status says not every pair is ok.
TEST_F(TBatchTargets, APairWithoutAReportFolderNeverStopsTheStudy) {
    const std::string longId(256, 'x');
    fs::create_directories(Reports);
    std::ofstream(Reports / "taken", std::ios::binary) << "a file of the user's";
    const std::string manifest = Manifest({
        Worked("first"),
        Worked(longId),
        Sample("taken"),
        Row("unreadable", Fixture("study/obs1/worked.qvf"), (Dir / "not-there.qvf").string()),
        Row("zero", (ZeroOverZero / "file1.qvf").string(), (ZeroOverZero / "file2.qvf").string()),
        Sample("last"),
    });
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "--out file" : "stdout");
        std::vector<std::string> args = {"--manifest", manifest,       "--jobs",
                                         "2",          "--report-dir", Reports.string()};
        if (toFile)
            args.insert(args.end(), {"--out", (Dir / "table.csv").string()});
        const TCliResult run = RunBatchCli(args);
        EXPECT_EQ(1, run.Status);
        EXPECT_EQ("", run.Err);
        const TTable table = ParseTable(toFile ? ReadText(Dir / "table.csv") : run.Out);
        const std::vector<std::string> ids = {"first", longId, "taken", "unreadable",
                                              "zero",  "last", "pooled"};
        EXPECT_EQ(ids, table.Ids);
        EXPECT_EQ("ok", table.Rows.at("first").at("status"));
        EXPECT_EQ("ok", table.Rows.at("last").at("status"));
        EXPECT_EQ("unreadable", table.Rows.at("unreadable").at("status"));
        EXPECT_EQ("pooled", table.Rows.at("pooled").at("status"));
        EXPECT_NE("", table.Rows.at("pooled").at("kappa"));
        const auto& tooLong = table.Rows.at(longId);
        EXPECT_EQ("unwritable", tooLong.at("status"));
        // The message may first say what the pair's interval needs said beside it.
        EXPECT_TRUE(EndsWith(tooLong.at("message"),
                             "No report folder: the id is longer than 255 bytes, the longest name "
                             "a folder may have."))
            << tooLong.at("message");
        EXPECT_EQ("0.55", tooLong.at("kappa_text")); // it ran; only its folder is missing
        const auto& taken = table.Rows.at("taken");
        EXPECT_EQ("unwritable", taken.at("status"));
        EXPECT_TRUE(
            EndsWith(taken.at("message"),
                     "Cannot create folder \"" + (Reports / "taken").string() + "\". File exists."))
            << taken.at("message");
        EXPECT_EQ("a file of the user's", ReadText(Reports / "taken"));
        for (const char* id : {"first", "last", "zero"})
            EXPECT_TRUE(fs::is_regular_file(Reports / id / "report.json")) << id;
        const std::string page = ReadText(Reports / "index.html");
        EXPECT_NE(std::string::npos, page.find("href=\"first/report.html\""));
        EXPECT_NE(std::string::npos, page.find("href=\"last/report.html\""));
        EXPECT_EQ(std::string::npos, page.find("href=\"taken/report.html\""));
        EXPECT_NE(std::string::npos, page.find("2 unwritable"));
        EXPECT_EQ(std::vector<std::string>{}, TemporariesLeft());
    }
}

// A target that the table would replace, or that cannot be replaced by a file, is refused
// before any pair runs: nothing is written, nothing waits, what was there stays.
TEST_F(TBatchTargets, TheTableNeverReplacesWhatTheStudyReadsOrWrites) {
    const std::string manifest = Manifest({Worked("worked"), Sample("sample")});
    const std::string input = (Dir / "input.qvf").string();
    fs::copy_file(Fixture("study/obs1/worked.qvf"), input);
    Manifest({Worked("worked"), Row("sample", input, Fixture("study/obs2/sample.qvf"))});
    fs::create_directories(Reports / "worked");
    std::ofstream(Reports / "index.html", std::ios::binary) << "old page";
    std::ofstream(Reports / "worked" / "codes.csv", std::ios::binary) << "old codes";
    ASSERT_EQ(0, ::mkfifo((Dir / "fifo").c_str(), 0600));
    fs::create_directories(Dir / "a folder");
    struct {
        std::string out;
        std::string says;
    } const cases[] = {
        {(Dir / "a folder").string(), "Is a directory."},
        {(Dir / "fifo").string(), "Not a regular file."},
        {"/dev/null", "Not a regular file."},
        {manifest, "It is the manifest."},
        {input, "It is an event file of the pair \"sample\"."},
        {(Reports / "index.html").string(),
         "The report folder \"" + Reports.string() + "\" writes there."},
        {(Reports / "worked" / "codes.csv").string(),
         "The report folder \"" + Reports.string() + "\" writes there."},
        {(Dir / "no-folder" / "table.csv").string(), "No such file or directory."},
    };
    const std::string manifestText = ReadText(manifest);
    const std::string inputText = ReadText(input);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const TCliResult run = RunBatchWithin(
            {"--manifest", manifest, "--report-dir", Reports.string(), "--out", c.out});
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("", run.Out);
        EXPECT_EQ("Cannot create file \"" + c.out + "\". " + c.says + "\n", run.Err);
        EXPECT_FALSE(fs::exists(Reports / "sample")) << "a pair ran";
        EXPECT_EQ(manifestText, ReadText(manifest));
        EXPECT_EQ(inputText, ReadText(input));
        EXPECT_EQ("old page", ReadText(Reports / "index.html"));
        EXPECT_EQ("old codes", ReadText(Reports / "worked" / "codes.csv"));
    }
    // A pair folder would be replaced whole, so it must not hold what the study reads.
    const std::string inside = (Reports / "worked" / "input.qvf").string();
    fs::copy_file(input, inside);
    Manifest({Worked("worked"), Row("sample", inside, Fixture("study/obs2/sample.qvf"))});
    const TCliResult run = RunBatchCli({"--manifest", manifest, "--report-dir", Reports.string()});
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("Cannot create folder \"" + (Reports / "worked").string() + "\". It holds \"" +
                  inside + "\", which the study reads.\n",
              run.Err);
    EXPECT_EQ(inputText, ReadText(inside));
}

TEST_F(TBatchTargets, OutDashIsStandardOutput) {
    const fs::path here = fs::current_path();
    fs::current_path(Dir);
    const TCliResult run = RunBatchCli({"--manifest", Manifest({Worked("worked")}), "--out", "-"});
    const bool dashFile = fs::exists(Dir / "-");
    fs::current_path(here);
    EXPECT_EQ(0, run.Status);
    EXPECT_FALSE(dashFile);
    EXPECT_EQ((std::vector<std::string>{"worked", "pooled"}), ParseTable(run.Out).Ids);
}

// Pair folders are written beside their place and put there whole: a rerun leaves no file
// of the earlier run in them, never writes into an earlier file (a hard link to it keeps the
// old text), and refuses a FIFO in place of a report file rather than waiting on it.
TEST_F(TBatchTargets, APairFolderIsReplacedWholeNeverWrittenInPlace) {
    const std::string manifest = Manifest({Worked("worked"), Sample("sample")});
    const std::vector<std::string> args = {"--manifest", manifest, "--report-dir",
                                           Reports.string()};
    ASSERT_EQ(0, RunBatchCli(args).Status);
    const std::string first = ReadText(Reports / "worked" / "report.json");
    ASSERT_NE("", first);
    fs::create_hard_link(Reports / "worked" / "report.json", Dir / "kept.json");
    std::ofstream(Reports / "worked" / "stale.txt", std::ios::binary) << "from before";
    std::vector<std::string> changed = args;
    changed.insert(changed.end(), {"--preset", "2"});
    ASSERT_EQ(0, RunBatchCli(changed).Status);
    EXPECT_EQ(first, ReadText(Dir / "kept.json"));
    EXPECT_NE(first, ReadText(Reports / "worked" / "report.json"));
    EXPECT_FALSE(fs::exists(Reports / "worked" / "stale.txt"));

    fs::remove(Reports / "sample" / "report.json");
    ASSERT_EQ(0, ::mkfifo((Reports / "sample" / "report.json").c_str(), 0600));
    const TCliResult run = RunBatchWithin(args);
    EXPECT_EQ(1, run.Status);
    const TTable table = ParseTable(run.Out);
    EXPECT_EQ("ok", table.Rows.at("worked").at("status"));
    EXPECT_EQ("unwritable", table.Rows.at("sample").at("status"));
    EXPECT_TRUE(EndsWith(table.Rows.at("sample").at("message"),
                         "Cannot create file \"" + (Reports / "sample" / "report.json").string() +
                             "\". Not a regular file."))
        << table.Rows.at("sample").at("message");
    struct stat status {};
    ASSERT_EQ(0, ::lstat((Reports / "sample" / "report.json").c_str(), &status));
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(std::vector<std::string>{}, TemporariesLeft());
}

TEST_F(TBatchTargets, OneBatchAtATimeWritesIntoAReportFolder) {
    fs::create_directories(Reports);
    const std::string manifest = Manifest({Worked("worked")});
    {
        const TFolderLock other(Reports.string());
        ASSERT_TRUE(other.Locked());
        const TCliResult run =
            RunBatchCli({"--manifest", manifest, "--report-dir", Reports.string()});
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("Cannot use folder \"" + Reports.string() +
                      "\". Another varnik-cli batch is writing its reports there.\n",
                  run.Err);
        EXPECT_FALSE(fs::exists(Reports / "worked"));
    }
    const TCliResult run = RunBatchCli({"--manifest", manifest, "--report-dir", Reports.string()});
    EXPECT_EQ(0, run.Status) << run.Err;
    EXPECT_TRUE(fs::is_regular_file(Reports / "worked" / "report.json"));
}

// The study page with hostile text: an id cut by characters (never inside one), control
// characters from the manifest replaced (the page stays XML), the level as the pair's report
// prints it; the table keeps the data as they were.
TEST_F(TBatchTargets, TheStudyPageShowsHostileTextSafely) {
    std::string id;
    for (int i = 0; i < 40; ++i)
        id += "\xC3\xA4"; // ä
    {
        std::ofstream manifest(Dir / "study.csv", std::ios::binary);
        manifest << "id,file1,file2,note\n"
                 << "\"" << id << "\"," << Fixture("study/obs1/worked.qvf") << ","
                 << Fixture("study/obs2/worked.qvf") << ",\"bell\x07" << std::string(1, '\0')
                 << "nul\"\n";
    }
    const TCliResult run =
        RunBatchCli({"--manifest", (Dir / "study.csv").string(), "--report-dir", Reports.string(),
                     "--bootstrap", "100", "--confidence", "0.999"});
    ASSERT_EQ(0, run.Status) << run.Err;
    EXPECT_NE(std::string::npos, run.Out.find(std::string("\"bell\x07\0nul\"", 10)));
    const std::string page = ReadText(Reports / "index.html");
    std::string clipped;
    for (int i = 0; i < 31; ++i)
        clipped += "\xC3\xA4";
    EXPECT_NE(std::string::npos, page.find(">" + clipped + "\xE2\x80\xA6</text>"));
    EXPECT_NE(std::string::npos, page.find("bell\xEF\xBF\xBD\xEF\xBF\xBDnul"));
    for (const char c : page)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r')
            << "control character " << static_cast<int>(c);
    EXPECT_NE(std::string::npos,
              page.find("Intervals: 99.9 %, over fewer than 40 units the jackknife-t"));
    EXPECT_EQ(std::string::npos, page.find("100 %"));
    const std::string report = ReadText(Reports / id / "report.html");
    EXPECT_NE(std::string::npos, report.find("99.9&#8239;% interval"));
}

// The progress line shows on a terminal's stderr, but not when the table's rows go to the
// same terminal: the two would run together.
TEST_F(TBatchTargets, NoProgressLineOnTheTerminalTheTableGoesTo) {
    const std::string manifest = Manifest({Worked("worked"), Sample("sample")});
    const auto onTerminal = [&](const std::vector<std::string>& extra) {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(0, ::grantpt(master));
        EXPECT_EQ(0, ::unlockpt(master));
        const std::string slave = ::ptsname(master);
        std::cout.flush();
        std::cerr.flush();
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(master);
            const int terminal = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
            ::dup2(terminal, STDOUT_FILENO);
            ::dup2(terminal, STDERR_FILENO);
            ::close(terminal);
            std::vector<std::string> args = {"--manifest", manifest, "--jobs", "1"};
            args.insert(args.end(), extra.begin(), extra.end());
            const int status = RunBatch(args, std::cout, std::cerr);
            std::cout.flush();
            std::cerr.flush();
            ::_exit(status);
        }
        std::string shown;
        char buffer[4096];
        while (true) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0)
                break; // EIO once the child has closed the terminal
            shown.append(buffer, static_cast<std::size_t>(got));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(master);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
        return shown;
    };
    const std::string tableThere = onTerminal({});
    EXPECT_NE(std::string::npos, tableThere.find("worked,")) << tableThere;
    EXPECT_EQ(std::string::npos, tableThere.find(" pairs, ")) << tableThere;
    const std::string tableElsewhere = onTerminal({"--out", (Dir / "table.csv").string()});
    EXPECT_NE(std::string::npos, tableElsewhere.find("2 of 2 pairs, ")) << tableElsewhere;

    // The decision itself, from the facts about the terminals.
    struct {
        bool standardError, errTerminal, sameTerminal, tableOnStdout, wanted;
    } const cases[] = {
        {true, true, false, true, true},    {true, true, true, true, false},
        {true, true, true, false, true},    {true, false, false, false, false},
        {false, true, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wanted, ProgressWanted(c.standardError, {c.errTerminal, c.sameTerminal},
                                           c.tableOnStdout));
}

} // namespace
} // namespace varnik::cli
