// The pieces of a batch run below the command line: the CSV reader, the manifest and the
// pair folders, the ordered runner and the pooling of matrices over different code lists.

#include "core/agreement/Agreement.h"
#include "core/base/Errors.h"
#include "core/io/CsvReader.h"
#include "core/study/OrderedRunner.h"
#include "core/study/PairScreen.h"
#include "core/study/PooledAgreement.h"
#include "core/study/PooledNullSums.h"
#include "core/study/ReplicateTails.h"
#include "core/study/StudyPlan.h"
#include "core/study/StudyRow.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace varnik {
namespace {

// The build has to define the macro as a path string, or this does not compile. The tests below
// only read under this folder; those that need to write a manifest do so in a temporary folder.
const fs::path Fixtures = VARNIK_BATCH_FIXTURE_DIR;

using TFields = std::vector<std::string>;

TEST(CsvReader, ReadsWhatSpreadsheetsWrite) {
    struct {
        const char* name;
        std::string text;
        std::vector<TFields> fields;
        std::vector<int> lines;
    } const cases[] = {
        {"plain, LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CR LF, no final line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"lone CR", "a\r1\r", {{"a"}, {"1"}}, {1, 2}},
        {"byte-order mark", "\xEF\xBB\xBFid\n", {{"id"}}, {1}},
        {"quoted comma, quote, line end",
         "x,\"a, \"\"b\"\"\r\nc\",y\nz\n",
         {{"x", "a, \"b\"\r\nc", "y"}, {"z"}},
         {1, 3}},
        {"empty fields", ",,\n\"\",x\n", {{"", "", ""}, {"", "x"}}, {1, 2}},
        {"blank lines skipped", "\n\na\n\r\n\nb\n", {{"a"}, {"b"}}, {3, 6}},
        {"spaces kept", " a , b \n", {{" a ", " b "}}, {1}},
        {"a quoted empty field alone is a record", "a\n\"\"\n", {{"a"}, {""}}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TCsvRecord> records = ParseCsv(c.text);
        // The sizes have to agree before the loop indexes both lists by the same r, so a wrong
        // count ends the test here instead of reading past an end.
        ASSERT_EQ(c.fields.size(), records.size());
        for (std::size_t r = 0; r < records.size(); ++r) {
            EXPECT_EQ(c.fields[r], records[r].Fields);
            EXPECT_EQ(c.lines[r], records[r].Line);
        }
    }
}

TEST(CsvReader, NamesTheLineOfAFault) {
    struct {
        const char* text;
        int line;
        const char* says;
    } const cases[] = {
        {"a,b\n1,\"2\n3,4\n", 2, "never closed"},
        {"a\n\"x\ny\"z\n", 3, "after the double quote"},
        {"a,b\n1,2\n3,x\"y\n", 3, "inside a field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The result is dropped on purpose: the call has to leave by CsvError, and the failure
            // on the next line is reached only when it returns.
            ParseCsv(c.text);
            ADD_FAILURE() << "no error";
        } catch (const CsvError& error) {
            EXPECT_EQ(c.line, error.Line());
            EXPECT_NE(std::string::npos, std::string(error.what()).find(c.says)) << error.what();
        }
    }
}

// Seeded random tables written with every field quoted (the plainest correct writer) read
// back field for field; random bytes either read or end in CsvError, never anything else.
TEST(CsvReader, ReadsBackRandomTablesAndSurvivesRandomBytes) {
    // A fixed seed gives the same tables on each run, so a failure can be repeated. The draws use
    // the generator's raw output and a remainder, not a standard distribution, whose results may
    // differ between libraries.
    std::mt19937 random(20261216);
    // CR LF is an entry of its own beside the lone CR and LF, so all three line ends turn up
    // inside fields. The last entry is one character of two UTF-8 bytes, added whole.
    const std::string alphabet[] = {"a", "Z", "7", ",", "\"", "\n", "\r", "\r\n", " ", "\xC3\xA9"};
    // Gives a number from 0 to n - 1. n must not be 0, which would divide by zero, and must fit in
    // 32 bits because of the cast.
    auto pick = [&random](std::size_t n) {
        return static_cast<std::size_t>(random() % static_cast<std::uint32_t>(n));
    };
    for (int round = 0; round < 2000; ++round) {
        // One to five records of one to four columns. The column count is drawn once per table, so
        // its records are equally wide.
        std::vector<TFields> table(1 + pick(5));
        const std::size_t columns = 1 + pick(4);
        std::string text;
        for (TFields& fields : table) {
            for (std::size_t c = 0; c < columns; ++c) {
                std::string field;
                // pick(6) runs once, when the loop starts, so a field is made of 0 to 5 entries of
                // the alphabet and may be empty.
                for (std::size_t n = pick(6); n > 0; --n)
                    field += alphabet[pick(std::size(alphabet))];
                fields.push_back(field);
                // Inside quotes a double quote is written twice: the field a"b becomes "a""b".
                // Quoting even the empty field matters for one-column tables: a bare empty line
                // would be skipped as blank and the record count would no longer match.
                std::string quoted;
                for (const char ch : field)
                    quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                text += (c > 0 ? ",\"" : "\"") + quoted + "\"";
            }
            // The record end varies between LF and CR LF within one table, so the reader cannot
            // settle on the kind it met first.
            text += pick(2) == 0 ? "\n" : "\r\n";
        }
        const std::vector<TCsvRecord> records = ParseCsv(text);
        ASSERT_EQ(table.size(), records.size()) << text;
        for (std::size_t r = 0; r < table.size(); ++r)
            EXPECT_EQ(table[r], records[r].Fields) << text;
    }
    // The array has no terminating zero of its own, so sizeof gives exactly the eight bytes to
    // choose from, the listed zero byte among them. A string literal would add one more.
    const char bytes[] = {'a', ',', '"', '\n', '\r', 'x', '\0', '\xEF'};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (std::size_t n = pick(24); n > 0; --n)
            text += bytes[pick(sizeof bytes)];
        // CsvError is the one exception caught here. Any other type leaves the loop and fails the
        // test, which is how the "never anything else" part is checked.
        try {
            for (const TCsvRecord& record : ParseCsv(text))
                EXPECT_GE(record.Line, 1);
        } catch (const CsvError& error) {
            EXPECT_GE(error.Line(), 1);
        }
    }
}

// A pair keeps two forms of its paths: Values holds the fields as the manifest writes them, while
// File1 is joined to the manifest's own folder. The other columns, such as observers and note, are
// carried along unchanged, even a note with a line end inside.
TEST(StudyPlan, ManifestCarriesItsColumnsAndResolvesPathsFromItsFolder) {
    const fs::path manifest = Fixtures / "study" / "manifest.csv";
    const TStudyPlan plan = ReadManifest(manifest.string());
    EXPECT_EQ((TFields{"id", "file1", "file2", "observers", "note"}), plan.Columns);
    ASSERT_EQ(4u, plan.Pairs.size());
    const TStudyPair& worked = plan.Pairs[0];
    EXPECT_EQ("worked", worked.Id);
    EXPECT_EQ((TFields{"worked", "obs1/worked.qvf", "obs2/worked.qvf", "A+B",
                       "the worked example, \"by hand\""}),
              worked.Values);
    EXPECT_EQ((Fixtures / "study" / "obs1" / "worked.qvf").string(), worked.File1);
    EXPECT_EQ("two lines\nof note", plan.Pairs[3].Values[4]);
    EXPECT_EQ("sample", plan.Pairs[3].Id);
}

TEST(StudyPlan, MalformedManifestsNameTheLine) {
    struct {
        const char* file;
        const char* says;
    } const cases[] = {
        {"empty.csv", ":1: the manifest is empty"},
        {"header-only.csv", ":1: the manifest lists no pairs"},
        {"missing-column.csv", ":1: the header has no column \"file1\""},
        {"unbalanced-quotes.csv", ":3: the double quote that opens a field on this line is "
                                  "never closed"},
        {"short-row.csv", ":3: 2 fields where the header has 3"},
        {"repeated-id.csv", ":4: the id \"a\" was given on line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (Fixtures / "malformed" / c.file).string();
        try {
            ReadManifest(path);
            ADD_FAILURE() << "no error";
        } catch (const StudyError& error) {
            // Only as much of the message as the expected text is long gets compared, so more may
            // follow it. A shorter message is taken whole by substr and simply compares unequal.
            EXPECT_EQ(path + c.says,
                      std::string(error.what()).substr(0, path.size() + std::strlen(c.says)))
                << error.what();
        }
    }
}

TEST(StudyPlan, ManifestRowsThatCannotBeRun) {
    const testing_support::TTemporaryFolder temporary{"varnik-study-test-"};
    const fs::path dir = temporary.Path;
    struct {
        const char* text;
        const char* says;
    } const cases[] = {
        {"id,file1,file2,id\n", ":1: the header names the column \"id\" twice"},
        {"id,file1,file2,kappa\n", ":1: the column \"kappa\" has the name of a result column"},
        {"id,file1,file2\n,a,b\n", ":2: the id is empty"},
        {"id,file1,file2\na,a,b\npooled,a,b\n",
         ":3: the id \"pooled\" names the table's pooled row"},
        {"id,file1,file2\nx,a,\n", ":2: file2 is empty"},
        // A team row: its files without a gap, none twice, whatever the path's spelling.
        {"id,file1,file2,file3,file4\nt,a,b,,d\n", ":2: file4 is given but file3 is empty"},
        {"id,file1,file2,file3\nt,a,b,a\n", ":2: file3 repeats file1 (\"a\")"},
        {"id,file1,file2,file3\nt,a,b,./b\n", ":2: file3 repeats file2 (\"./b\")"},
        {"id,file1,file2,file3\nt,a,a,c\n", ":2: file2 repeats file1 (\"a\")"},
        {"id,source,observer1,observer2,observer3\nt,s.csv,Ana,Ben,Ana\n",
         ":2: observer3 repeats observer1 (\"Ana\")"},
        {"id,source,tier1,tier2,tier3\nt,s.eaf,A,B,B\n", ":2: tier3 repeats tier2 (\"B\")"},
        {"id,source,team\nt,s.csv,all\n", ":2: team is \"all\"; it takes yes, no or nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = (dir / "manifest.csv").string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before ReadManifest opens the file. Opening it anew also drops the previous case's
        // text.
        std::ofstream(path, std::ios::binary) << c.text;
        try {
            ReadManifest(path);
            ADD_FAILURE() << "no error";
        } catch (const StudyError& error) {
            // Position 0 means the message starts with the expected text; a match further on would
            // fail as well.
            EXPECT_EQ(0u, std::string(error.what()).find(path + c.says)) << error.what();
        }
    }
    fs::remove_all(dir);
}

// An id that cannot name a report folder does not stop the study: the pair runs, and only
// its report folder is not written. The same rules for a manifest's ids and pair-dirs names.
// A team row names three or more event files (file3 and on) or observers (observer3 and on,
// or team yes); a pair row of the same manifest leaves them empty and stays a pair.
TEST(StudyPlan, TeamRowsNameTheirObserversAndPairRowsStayPairs) {
    const testing_support::TTemporaryFolder temporary{"varnik-study-test-"};
    const fs::path dir = temporary.Path;
    const std::string path = (dir / "manifest.csv").string();
    // Each call overwrites the same manifest file and reads it back at once. The returned plan
    // does not need the file afterwards: the first plan is checked before the second is written,
    // and paths are compared as strings, so a to d need not exist.
    const auto planOf = [&](const char* text) {
        std::ofstream(path, std::ios::binary) << text;
        return ReadManifest(path);
    };
    const TStudyPlan classic = planOf("id,file1,file2,file3,file4\n"
                                      "team,a,b,c,d\n"
                                      "three,a,b,c,\n"
                                      "pair,a,b,,\n");
    ASSERT_EQ(3u, classic.Pairs.size());
    const auto inDir = [&](const char* name) { return (dir / name).string(); };
    // TeamFiles lists the whole team, file1 and file2 included, each joined to the manifest's
    // folder. The row "three" ends with an empty file4 and is still a team of three, while "pair"
    // has neither file3 nor file4 and stays a pair.
    EXPECT_EQ((TFields{inDir("a"), inDir("b"), inDir("c"), inDir("d")}),
              classic.Pairs[0].TeamFiles);
    EXPECT_EQ((TFields{inDir("a"), inDir("b"), inDir("c")}), classic.Pairs[1].TeamFiles);
    EXPECT_TRUE(classic.Pairs[1].IsTeam());
    EXPECT_FALSE(classic.Pairs[2].IsTeam());
    EXPECT_EQ(inDir("b"), classic.Pairs[2].File2);

    // Three ways to fill the team column: left empty, the row is a team because it names a third
    // observer; yes makes it a team without any names; no goes with two observers and leaves a
    // pair.
    const TStudyPlan timed = planOf("id,source,observer1,observer2,observer3,team\n"
                                    "named,s.csv,Ana,Ben,Cai,\n"
                                    "all,s.csv,,,,yes\n"
                                    "pair,s.csv,Ana,Ben,,no\n");
    ASSERT_EQ(3u, timed.Pairs.size());
    EXPECT_EQ((TFields{"Ana", "Ben", "Cai"}), timed.Pairs[0].Timed->Selectors.Observers);
    EXPECT_TRUE(timed.Pairs[0].IsTeam());
    EXPECT_TRUE(timed.Pairs[1].IsTeam());
    EXPECT_FALSE(timed.Pairs[2].IsTeam());
}

// An empty problem means the id can name a folder. The length limit is tested on both sides, 255
// bytes passing and 256 not. A leading dot alone is no obstacle, as ".hidden" shows, but "." and
// ".." are refused, and so are names the study's folder uses itself.
TEST(StudyPlan, IdsThatCannotNameAReportFolderAreKeptWithTheReason) {
    struct {
        std::string id;
        std::string problem;
    } const cases[] = {
        {"worked", ""},
        {std::string(255, 'x'), ""},
        {"\xC3\xA4 and .varnik", ""},
        {".hidden", ""},
        {std::string(256, 'x'),
         "the id is longer than 255 bytes, the longest name a folder may have"},
        {"..", "the id \"..\" cannot name a folder"},
        {".", "the id \".\" cannot name a folder"},
        {"../up", "the id \"../up\" holds a character a folder name cannot have"},
        {"a\\b", "the id \"a\\b\" holds a character a folder name cannot have"},
        {"tab\there", "the id \"tab\there\" holds a character a folder name cannot have"},
        {"index.html",
         "the id \"index.html\" is the name of a file the study's folder holds itself"},
        {".varnik-1.tmp",
         "the id \".varnik-1.tmp\" is the name of a file the study's folder holds itself"},
    };
    const testing_support::TTemporaryFolder temporary{"varnik-study-ids-"};
    const fs::path dir = temporary.Path;
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    std::ofstream manifest(dir / "manifest.csv", std::ios::binary);
    manifest << "id,file1,file2\n";
    // The ids are quoted so that the tab and the other odd characters reach the reader unchanged.
    // None of them holds a double quote, so no doubling is needed; a new case with one would need
    // it.
    for (const auto& c : cases)
        manifest << "\"" << c.id << "\",a,b\n";
    // Without closing here the last rows could still sit in the stream's buffer while ReadManifest
    // reads the file.
    manifest.close();
    const TStudyPlan plan = ReadManifest((dir / "manifest.csv").string());
    ASSERT_EQ(std::size(cases), plan.Pairs.size());
    // Each id is asked about twice, directly and through the plan, so the manifest reader must
    // store the same reason that the function gives. It also must not refuse the manifest because
    // of such an id.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].problem, ReportFolderProblem(cases[i].id)) << cases[i].id;
        EXPECT_EQ(cases[i].problem, plan.Pairs[i].FolderProblem) << cases[i].id;
    }
    // A pair-dirs name is an id too.
    std::ofstream(dir / "one" / "index.html") << "Event A ;\n";
    std::ofstream(dir / "two" / "index.html") << "Event A ;\n";
    // Both folders hold one file of the same name, so they make a single pair whose id is that
    // file name.
    const TStudyPlan dirs = PairDirectories((dir / "one").string(), (dir / "two").string());
    ASSERT_EQ(1u, dirs.Pairs.size());
    EXPECT_EQ(ReportFolderProblem("index.html"), dirs.Pairs[0].FolderProblem);
    fs::remove_all(dir);
}

// A manifest that cannot be opened is a FileError, not the StudyError of a malformed one. There is
// no line to name, so the message is the path and the system's reason, compared in full.
TEST(StudyPlan, UnreadableManifestIsAFileError) {
    const std::string path = (Fixtures / "no-such.csv").string();
    try {
        ReadManifest(path);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ("Cannot open file \"" + path + "\". No such file or directory",
                  std::string(error.what()));
    }
}

// A file found in just one folder still becomes a pair, with an empty path on the side where it is
// missing. The four ids are the union of both folders' names in order, "only-first.qvf" before
// "only-second.qvf".
TEST(StudyPlan, PairDirectoriesPairEquallyNamedFilesInNameOrder) {
    const std::string one = (Fixtures / "dirs" / "obs1").string();
    const std::string two = (Fixtures / "dirs" / "obs2").string();
    const TStudyPlan plan = PairDirectories(one, two);
    EXPECT_EQ((TFields{"id", "file1", "file2"}), plan.Columns);
    ASSERT_EQ(4u, plan.Pairs.size());
    const std::vector<std::string> ids = {"a.qvf", "b.qvf", "only-first.qvf", "only-second.qvf"};
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], plan.Pairs[i].Id);
    EXPECT_EQ((fs::path(one) / "a.qvf").string(), plan.Pairs[0].File1);
    EXPECT_EQ((fs::path(two) / "a.qvf").string(), plan.Pairs[0].File2);
    EXPECT_EQ("", plan.Pairs[2].File2);
    EXPECT_EQ("", plan.Pairs[3].File1);
    // The plan makes up Values to fit its own three columns, so a missing file is an empty field
    // there too and the row keeps its width.
    EXPECT_EQ(plan.Pairs[3].Values, (TFields{"only-second.qvf", "", plan.Pairs[3].File2}));
    // A folder that does not exist is an error of the call and must not be taken for an empty one,
    // which would turn the whole first folder into unmatched files.
    EXPECT_THROW(PairDirectories(one, (Fixtures / "no-such-folder").string()), StudyError);
}

// The study's errors are the program's errors: one catch of VarnikError stops at them, with
// their own text.
TEST(StudyPlan, ItsErrorsAreVarnikErrors) {
    // Runs body and turns what happens into text: the message of a VarnikError, or a fixed phrase
    // for another exception or none. Neither phrase contains what the checks below search for, so
    // both count as failures there.
    const auto caught = [](auto&& body) -> std::string {
        try {
            body();
        } catch (const VarnikError& error) {
            return error.what();
        } catch (...) {
            return "not a VarnikError";
        }
        return "no error";
    };
    EXPECT_NE(std::string::npos,
              caught([] { ParseCsv("a\n\"never closed\n"); }).find("never closed"));
    const std::string one = (Fixtures / "dirs" / "obs1").string();
    EXPECT_NE(std::string::npos, caught([&one] {
                                     PairDirectories(one, (Fixtures / "no-such-folder").string());
                                 }).find("no-such-folder"));
}

TEST(OrderedRunner, DeliversInJobOrderWhateverOrderJobsFinishIn) {
    for (const int threads : {1, 2, 4, 7}) {
        SCOPED_TRACE(threads);
        const std::size_t count = 60;
        // started less delivered is the number of jobs in the making or waiting for their turn.
        // The counters are atomic because jobs on different threads raise one and read the other.
        std::atomic<int> started{0};
        std::atomic<int> delivered{0};
        std::atomic<int> mostAhead{0};
        // These two lists have no lock. They rely on deliver and finished not overlapping with
        // themselves and on both being done when RunInOrder returns.
        std::vector<std::size_t> order;
        std::vector<std::size_t> finishedCounts;
        const std::function<std::size_t(std::size_t)> work = [&](std::size_t i) {
            const int ahead = ++started - delivered.load();
            int seen = mostAhead.load();
            // Raises the maximum without a lock. When another thread got in first, the failed
            // exchange loads that thread's value into seen, and the loop ends once the stored
            // maximum is at least ahead. An exchange that fails for no reason is just tried again.
            while (ahead > seen && !mostAhead.compare_exchange_weak(seen, ahead)) {
            }
            // Early jobs take longest, so later ones finish first.
            std::this_thread::sleep_for(std::chrono::microseconds((count - i) * 30 % 700));
            return i * i;
        };
        const std::function<void(std::size_t, std::size_t &&)> deliver = [&](std::size_t i,
                                                                             std::size_t&& r) {
            // The square ties a result to its index, so a result handed over with the wrong job's
            // number shows up.
            EXPECT_EQ(i * i, r);
            order.push_back(i);
            ++delivered;
        };
        const std::function<void(std::size_t)> finished = [&](std::size_t n) {
            finishedCounts.push_back(n);
        };
        RunInOrder(count, threads, work, deliver, finished);
        // Each index from 0 to 59 must have come once and in its place: the count rules out
        // repeats and gaps, the loop checks the order.
        ASSERT_EQ(count, order.size());
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(i, order[i]);
        // Never more than two results per thread waiting or in the making, besides the one
        // being delivered (its slot is free before deliver has counted it here).
        EXPECT_LE(mostAhead.load(), 2 * threads + 1);
        // The progress counts may repeat or skip values; they must come at least once, never fall
        // and never pass the number of jobs. On seven threads the bound above allows 15 jobs
        // ahead.
        ASSERT_FALSE(finishedCounts.empty());
        EXPECT_TRUE(std::is_sorted(finishedCounts.begin(), finishedCounts.end()));
        EXPECT_LE(finishedCounts.back(), count);
    }
}

TEST(OrderedRunner, AWideWindowLetsTheOtherJobsRunPastALongOne) {
    // Job 0 finishes only once every other job has: with room for every result the others
    // run meanwhile; with the default window of twice the threads they would wait for job 0's
    // delivery, and job 0 would give up.
    const std::size_t count = 40;
    // One thread cannot be tested here: it would sit in job 0 with nobody left to run the jobs it
    // waits for.
    for (const int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        std::atomic<std::size_t> done{0};
        const std::function<bool(std::size_t)> work = [&](std::size_t i) {
            if (i != 0) {
                ++done;
                return true;
            }
            // The deadline turns a window that is too narrow into a failed check instead of a test
            // that hangs: after five seconds job 0 returns false and the run can end.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (done.load() < count - 1 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return done.load() == count - 1;
        };
        // Results are appended as they are delivered, in job order, so element 0 is what job 0
        // returned: true only if it saw all 39 others done.
        std::vector<bool> results;
        const std::function<void(std::size_t, bool&&)> deliver = [&](std::size_t, bool&& r) {
            results.push_back(r);
        };
        // The empty braces pass no progress callback; the last argument sets the window to all 40
        // results instead of the default.
        RunInOrder(count, threads, work, deliver, {}, count);
        ASSERT_EQ(count, results.size());
        EXPECT_TRUE(results[0]);
    }
}

// Job 5 throws on a worker thread, and the exception reaches the caller of RunInOrder only after
// jobs 0 to 4 are delivered. With three threads later jobs may already have finished, but none of
// them is delivered.
TEST(OrderedRunner, AJobsExceptionComesInItsTurn) {
    std::vector<std::size_t> order;
    const std::function<int(std::size_t)> work = [](std::size_t i) {
        if (i == 5)
            throw std::runtime_error("job 5");
        return static_cast<int>(i);
    };
    const std::function<void(std::size_t, int&&)> deliver = [&](std::size_t i, int&&) {
        order.push_back(i);
    };
    try {
        RunInOrder(20, 3, work, deliver);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("job 5", error.what());
    }
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 2, 3, 4}), order);
}

// Builds a row from a small square table. Row and column 0 stand for nil, so two codes need a 3 by
// 3 table, and the codes follow in the order given, which need not be sorted. The table must fit
// into TCountMatrix, as the indices are not checked.
TStudyRow MatrixRow(std::vector<std::string> codes,
                    const std::vector<std::vector<std::int32_t>>& cells) {
    TStudyRow row;
    row.Codes = std::move(codes);
    // The braces set the matrix to zero, so places the table does not cover hold no counts when
    // the nonzero cells are picked out.
    TCountMatrix counts{};
    for (std::size_t a = 0; a < cells.size(); ++a)
        for (std::size_t b = 0; b < cells[a].size(); ++b)
            counts[static_cast<int>(a)][static_cast<int>(b)] = cells[a][b];
    row.Counts = NonzeroCells(counts, static_cast<int>(row.Codes.size()));
    return row;
}

// Unit u's count in cell [a][b], 0 when the unit has no such cell.
std::uint32_t UnitCell(const TBootstrapUnits& units, std::size_t u, int a, int b) {
    // A unit's cells are the stretch from its own UnitBegin to the next unit's, so UnitBegin has
    // one entry more than there are units. A cell is stored as a single number, row times
    // (MaxCodes + 1) plus column, whatever the number of codes in use.
    for (std::uint32_t i = units.UnitBegin[u]; i < units.UnitBegin[u + 1]; ++i)
        if (units.Cells[i] == static_cast<std::uint32_t>(a * (MaxCodes + 1) + b))
            return units.Counts[i];
    return 0;
}

// The pooled codes are the sorted union A, B, C, D, so pair 1's indices 0, 1, 2 become 0, 2, 4.
// Its B-B count of 4 joins pair 2's 20 to make 24, and its D-B count of 7 lands alone in row 4,
// column 2.
TEST(PooledAgreement, SumsCodeByCodeOverDifferentCodeLists) {
    // Pair 1 codes {B, D}, pair 2 codes {A, B, C}: B is index 1 in one and 2 in the other.
    const TStudyRow first = MatrixRow({"B", "D"}, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    const TStudyRow second =
        MatrixRow({"A", "B", "C"}, {{0, 1, 1, 1}, {1, 10, 0, 0}, {1, 0, 20, 0}, {1, 0, 0, 30}});
    const TPooledAgreement pooled = PoolAgreement({&first, &second}, std::locale::classic());
    ASSERT_EQ("", pooled.Problem);
    EXPECT_EQ((TFields{"A", "B", "C", "D"}), pooled.Codes);
    EXPECT_EQ(4, pooled.CodeCount);
    const std::vector<std::vector<std::int32_t>> expected = {
        {0, 1, 1 + 1, 1, 2},      // nil row: pair 1's nil-B (1) lands on B, nil-D (2) on D
        {1, 10, 0, 0, 0},         // A
        {1 + 3, 0, 20 + 4, 0, 5}, // B
        {1, 0, 0, 30, 0},         // C
        {6, 0, 7, 0, 8},          // D
    };
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4; ++b)
            EXPECT_EQ(expected[a][b], pooled.Counts[a][b]) << a << "," << b;
    // Each pair is one unit of the bootstrap, over the pooled codes.
    ASSERT_EQ(2u, pooled.Units.Size());
    // Unit 0 holds pair 1 alone: 7 in D-B, 4 in B-B and not the pooled 24, and nothing in A-A, a
    // code it does not declare. Unit 1 has pair 2's own 20 in the same B-B cell.
    EXPECT_EQ(7u, UnitCell(pooled.Units, 0, 4, 2));
    EXPECT_EQ(0u, UnitCell(pooled.Units, 0, 1, 1));
    EXPECT_EQ(4u, UnitCell(pooled.Units, 0, 2, 2));
    EXPECT_EQ(20u, UnitCell(pooled.Units, 1, 2, 2));
    EXPECT_EQ(1u, UnitCell(pooled.Units, 1, 0, 3));
}

TEST(PooledAgreement, ItsUnitsAreThePairsDenseMatricesOverThePooledCodes) {
    // The bootstrap draws units by their place and sums their cells in order: the units must
    // be those of the pairs' matrices laid over the pooled codes, cell for cell.
    const std::vector<std::string> names{"walk", "sit", "eat", "rest", "run", "dig"};
    std::mt19937_64 random(5);
    std::vector<TStudyRow> rows;
    for (int i = 0; i < 30; ++i) {
        std::vector<std::string> codes;
        // Each name is kept about two times in three, so the rows declare different subsets, and
        // the shuffle below gives them in different orders. The pooled codes never exceed the six
        // names.
        for (const std::string& name : names) {
            if (random() % 3 != 0)
                codes.push_back(name);
        }
        std::shuffle(codes.begin(), codes.end(), random);
        std::vector<std::vector<std::int32_t>> cells(codes.size() + 1,
                                                     std::vector<std::int32_t>(codes.size() + 1));
        for (auto& line : cells)
            for (auto& cell : line)
                cell = random() % 2 == 0 ? 0 : static_cast<std::int32_t>(random() % 90 + 1);
        rows.push_back(MatrixRow(codes, cells));
    }
    // The pointers are taken only once rows is complete, since a later push_back could move its
    // elements and leave them dangling.
    std::vector<const TStudyRow*> ok;
    for (const TStudyRow& row : rows)
        ok.push_back(&row);
    const TPooledAgreement pooled = PoolAgreement(ok, std::locale::classic());
    ASSERT_EQ("", pooled.Problem);
    std::vector<TCountMatrix> dense(rows.size(), TCountMatrix{});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The map leads from a row's own index to the pooled one. Entry 0 is nil and stays 0; each
        // code's entry is its place in the pooled list plus one.
        std::vector<int> map{0};
        for (const std::string& code : rows[i].Codes)
            map.push_back(
                static_cast<int>(std::find(pooled.Codes.begin(), pooled.Codes.end(), code) -
                                 pooled.Codes.begin() + 1));
        // Division and remainder by MaxCodes + 1 take a stored cell apart into row and column,
        // which are then mapped one by one. Plain assignment is enough, as a row's codes are
        // distinct and no two cells meet in one place.
        for (const TCountCell& cell : rows[i].Counts)
            dense[i][map[cell.Cell / (MaxCodes + 1)]][map[cell.Cell % (MaxCodes + 1)]] =
                static_cast<std::int32_t>(cell.Count);
    }
    const TBootstrapUnits expected = UnitsFromMatrices(dense, pooled.CodeCount);
    // All four lists are compared, not just the sums, so the same counts stored in another order
    // of units or cells would fail.
    EXPECT_EQ(expected.CellsPerRow, pooled.Units.CellsPerRow);
    EXPECT_EQ(expected.UnitBegin, pooled.Units.UnitBegin);
    EXPECT_EQ(expected.Cells, pooled.Units.Cells);
    EXPECT_EQ(expected.Counts, pooled.Units.Counts);
}

// A team row's pairs share their observers with each other: the pooled row and the screen
// take the pair rows only.
TEST(PooledAgreement, LeavesTeamRowsOut) {
    // The team's matrix disagrees strongly, with 9 off the diagonal and 1 on it, so letting it
    // into the pool would change both N and kappa.
    TStudyRow pair = MatrixRow({"A", "B"}, {{0, 1, 2}, {3, 40, 5}, {6, 7, 80}});
    TStudyRow team = MatrixRow({"A", "B"}, {{0, 9, 9}, {9, 1, 9}, {9, 9, 1}});
    team.Team = true;
    EXPECT_TRUE(IsPooled(pair));
    EXPECT_FALSE(IsPooled(team));
    const TStudyRow alone = PooledStudyRow({pair}, {3, 0}, {}, std::locale::classic());
    const TStudyRow both = PooledStudyRow({pair, team}, {3, 0}, {}, std::locale::classic());
    // Two empty kappas would compare equal, so a value has to be there before the comparison says
    // anything.
    ASSERT_TRUE(alone.Kappa);
    EXPECT_EQ(alone.N, both.N);
    EXPECT_EQ(alone.Kappa, both.Kappa);
}

// Three reasons: no pair at all, 20 and 20 different codes making 40, and a sum too large for its
// cell. In the last, 2,000,000,000 fits a signed 32-bit count, but twice that is above
// 2,147,483,647.
TEST(PooledAgreement, SaysWhyThereIsNoPooledMatrix) {
    EXPECT_EQ("No pair was ok.", PoolAgreement({}, std::locale::classic()).Problem);
    TStudyRow many;
    TStudyRow more;
    for (int i = 0; i < 20; ++i) {
        // Built by append: gcc 12 warns wrongly about "a" + std::to_string(i).
        many.Codes.push_back(std::string("a").append(std::to_string(i)));
        more.Codes.push_back(std::string("b").append(std::to_string(i)));
    }
    EXPECT_EQ("The pairs declare 40 codes in all, more than 25.",
              PoolAgreement({&many, &more}, std::locale::classic()).Problem);
    TStudyRow big = MatrixRow({"A"}, {{0, 0}, {0, 2'000'000'000}});
    EXPECT_NE("", PoolAgreement({&big, &big}, std::locale::classic()).Problem);
}

// Sorted bootstrap kappas: count values evenly from low to high, then the extra ones.
std::vector<float> SortedReplicates(int count, double low, double high,
                                    std::vector<float> extra = {}) {
    // count must be at least 2, as the step divides by count - 1. The sort at the end puts the
    // extra values in their place, wherever they lie.
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<float>(low + (high - low) * i / (count - 1)));
    values.insert(values.end(), extra.begin(), extra.end());
    std::sort(values.begin(), values.end());
    return values;
}

// What a pair's row keeps of them for the screen at the default level.
TReplicateTails Replicates(int count, double low, double high, std::vector<float> extra = {}) {
    return KeepTails(SortedReplicates(count, low, high, std::move(extra)), 0.95);
}

// Thirteen pairs are screened, twelve good ones and the low one at index 12, so each interval
// leaves 0.05 / 13 / 2 on either side. A pair is marked when the top of its adjusted interval
// stays below the interval of the others pooled without it.
TEST(PairScreen, MarksAPairOnlyWhenItsAdjustedIntervalIsBelowTheOtherPairs) {
    const std::vector<std::vector<std::int32_t>> good{{0, 2, 2}, {2, 40, 3}, {2, 3, 40}};
    const std::vector<std::vector<std::int32_t>> poor{{0, 5, 5}, {5, 20, 15}, {5, 15, 20}};
    std::vector<std::vector<std::int32_t>> heavy = poor;
    for (auto& line : heavy)
        for (auto& cell : line)
            cell *= 20;
    struct TCase {
        const char* Name;
        std::vector<std::vector<std::int32_t>> Low; // the low pair's matrix
        std::vector<float> LowReplicates;           // sorted
        bool Marked;
    };
    // In the second case the last 10 of 2000 sorted values are 0.9. The unadjusted upper end is at
    // position 0.975 * 1999, about 1949, still near 0.4. The adjusted one is at about 0.99808 *
    // 1999 = 1995.2, among the tens of 0.9, so the interval reaches above the others.
    const std::vector<TCase> cases{
        {"clearly below", poor, SortedReplicates(2000, 0.2, 0.4), true},
        // Its 95 % interval ends at 0.4, below the rest; the adjusted one (m = 13: the 99.8th
        // percentile) reaches the few high replicates, so the screen does not mark it.
        {"below only unadjusted", poor,
         SortedReplicates(1990, 0.2, 0.4, std::vector<float>(10, 0.9f)), false},
        // It weighs so much that the pooled interval with it reaches down to it; the other
        // pairs' interval does not.
        {"below the others only", heavy, SortedReplicates(2000, 0.2, 0.4), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TStudyRow> rows;
        for (int i = 0; i < 12; ++i) {
            rows.push_back(MatrixRow({"A", "B"}, good));
            rows.back().Replicates = Replicates(2000, 0.75, 0.85);
        }
        rows.push_back(MatrixRow({"A", "B"}, c.Low));
        rows.back().Replicates = KeepTails(c.LowReplicates, 0.95);
        // A 0/0 pair is pooled but not screened: m stays 13.
        rows.push_back(MatrixRow({"A", "B"}, {{0, 0, 0}, {0, 9, 0}, {0, 0, 0}}));
        // Both observers used A alone, so agreement expected by chance is complete and kappa is
        // 0/0. With this status the row gets no screen figures and does not raise m, which the
        // percentile check below would show.
        rows.back().Status = TStudyStatus::Undefined;
        TBootstrapOptions bootstrap;
        bootstrap.Replicates = 500;
        const TStudyRow pooled =
            PooledStudyRow(rows, TStudyShape{}, bootstrap, std::locale::classic());
        ScreenPairs(rows, pooled, bootstrap, std::locale::classic());
        for (int i = 0; i < 12; ++i)
            EXPECT_FALSE(rows[static_cast<std::size_t>(i)].MarkedBelow) << i;
        const TStudyRow& low = rows[12];
        EXPECT_EQ(c.Marked, low.MarkedBelow);
        // Both optionals are needed: ScreenHigh is read just below, and a missing OthersLow would
        // mean the pair was never compared with the others.
        ASSERT_TRUE(low.ScreenHigh && low.OthersLow);
        // Type 7 at 1 - 0.05 / 13 / 2 of the low pair's replicates.
        const std::vector<double> sorted(c.LowReplicates.begin(), c.LowReplicates.end());
        EXPECT_DOUBLE_EQ(SortedPercentile(sorted, 1.0 - 0.05 / 13.0 / 2.0), *low.ScreenHigh);
        EXPECT_FALSE(rows[13].ScreenHigh);
        EXPECT_TRUE(low.Replicates.Empty()); // freed once screened
    }
}

TEST(PairScreen, GivesTheSameFiguresOnAnyNumberOfThreads) {
    // Up to ScreenEveryPairUpTo pairs every pair gets the others' interval; above it only the
    // low ones: one study of each size, every third pair poor.
    const std::vector<std::vector<std::int32_t>> good{{0, 2, 2}, {2, 40, 3}, {2, 3, 40}};
    const std::vector<std::vector<std::int32_t>> poor{{0, 5, 5}, {5, 20, 15}, {5, 15, 20}};
    for (const std::size_t pairs : {std::size_t{14}, ScreenEveryPairUpTo + 30}) {
        SCOPED_TRACE(pairs);
        std::vector<TStudyRow> rows;
        // Pairs 0, 3, 6 and so on are poor. The small shift, 0 to 0.006, makes neighbouring pairs'
        // replicates differ, so figures written to the wrong row by a thread would be noticed.
        for (std::size_t i = 0; i < pairs; ++i) {
            const bool low = i % 3 == 0;
            rows.push_back(MatrixRow({"A", "B"}, low ? poor : good));
            const double shift = 0.001 * static_cast<double>(i % 7);
            rows.back().Replicates =
                low ? Replicates(400, 0.2 + shift, 0.4) : Replicates(400, 0.75 + shift, 0.85);
        }
        TBootstrapOptions bootstrap;
        bootstrap.Replicates = 200;
        const TStudyRow pooled =
            PooledStudyRow(rows, TStudyShape{}, bootstrap, std::locale::classic());
        // Screening writes into the rows and empties their replicates, so each run needs its own
        // copy of the unscreened rows. The run on one thread is the reference.
        std::vector<TStudyRow> alone = rows;
        ScreenPairs(alone, pooled, bootstrap, std::locale::classic(), 1);
        for (const int threads : {2, 5}) {
            SCOPED_TRACE(threads);
            std::vector<TStudyRow> shared = rows;
            ScreenPairs(shared, pooled, bootstrap, std::locale::classic(), threads);
            for (std::size_t i = 0; i < pairs; ++i) {
                SCOPED_TRACE(i);
                // The figures are optionals, equal when both are empty or both hold exactly the
                // same value. No tolerance is allowed: the thread count must not change a single
                // bit, nor which pairs get the others' interval.
                EXPECT_EQ(alone[i].ScreenLow, shared[i].ScreenLow);
                EXPECT_EQ(alone[i].ScreenHigh, shared[i].ScreenHigh);
                EXPECT_EQ(alone[i].OthersLow, shared[i].OthersLow);
                EXPECT_EQ(alone[i].OthersHigh, shared[i].OthersHigh);
                EXPECT_EQ(alone[i].MarkedBelow, shared[i].MarkedBelow);
                EXPECT_TRUE(shared[i].Replicates.Empty());
            }
        }
        // Both ways of the screen ran: some pairs got the others' interval, some not.
        const auto withOthers = std::count_if(alone.begin(), alone.end(),
                                              [](const TStudyRow& row) { return row.OthersLow; });
        EXPECT_GT(withOthers, 0);
        // Only the large study must leave some pairs without the others' interval. Without this
        // check a screen that gave it to all pairs would pass, and the shorter way would go
        // untested.
        if (pairs > ScreenEveryPairUpTo) {
            EXPECT_LT(withOthers, static_cast<long>(pairs));
        }
    }
}

TEST(ReplicateTails, GiveWhatAllTheSortedReplicatesGiveAtAnyScreenedTail) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<float> kappa(-0.2f, 1.0f);
    for (const std::size_t count : {1, 2, 3, 7, 100, 1999, 2000}) {
        for (const double level : {0.5, 0.8, 0.95, 0.99}) {
            SCOPED_TRACE(std::to_string(count) + " replicates, level " + std::to_string(level));
            std::vector<float> sorted(count);
            for (float& value : sorted)
                value = kappa(random);
            std::sort(sorted.begin(), sorted.end());
            const std::vector<double> all(sorted.begin(), sorted.end());
            const TReplicateTails tails = KeepTails(all, level);
            // The tails remember how many replicates there were in all, since a percentile's
            // position is reckoned from the full count and not from what was kept.
            EXPECT_EQ(count, tails.Count);
            // The screen's tail for m screened pairs, as ScreenPairs takes it.
            for (const double m : {1.0, 2.0, 3.0, 13.0, 100.0, 999.0, 1e6}) {
                // One screened pair gives the widest tail, and more pairs move it outwards: at
                // level 0.95 it is 0.025 for m = 1 and about 0.0019 for m = 13. What is kept for m
                // = 1 therefore serves any larger m.
                const double tail = (1.0 - level) / m / 2.0;
                EXPECT_EQ(SortedPercentile(all, tail), TailPercentile(tails, tail)) << m;
                EXPECT_EQ(SortedPercentile(all, 1.0 - tail), TailPercentile(tails, 1.0 - tail))
                    << m;
            }
        }
    }
    // At the default level and B a row keeps a tenth of the replicates, and the middle is gone.
    std::vector<double> many(2000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<double>(i) / 2000.0;
    // The tail of 0.025 falls at position 0.025 * 1999 = 49.975, between values 49 and 50, so 51
    // values at each end are enough: 102 in all, under the limit of 120.
    const TReplicateTails tails = KeepTails(many, 0.95);
    EXPECT_LT(tails.Low.size() + tails.High.size(), 120u);
    // A percentile from the dropped middle, or from tails that hold nothing, must throw and not
    // return a value taken from the nearest end.
    EXPECT_THROW(TailPercentile(tails, 0.5), RangeError);
    EXPECT_THROW(TailPercentile(TReplicateTails{}, 0.01), RangeError);
}

// The pairs' null margins summed at the end, replicate by replicate in pair order, onto the
// pooled codes: what the batch did when it kept every pair's null.
std::vector<TObservedMargins> SummedAtTheEnd(const std::vector<TStudyRow>& rows,
                                             const std::vector<std::string>& pooled,
                                             std::size_t replicates) {
    // The outer loop goes over the pairs, so each sum takes its terms in pair order.
    // Floating-point addition depends on that order, and the test that uses this compares for
    // exact equality.
    std::vector<TObservedMargins> sums(replicates);
    for (const TStudyRow& row : rows) {
        std::vector<std::size_t> map{0};
        for (const std::string& code : row.Codes)
            map.push_back(static_cast<std::size_t>(std::find(pooled.begin(), pooled.end(), code) -
                                                   pooled.begin() + 1));
        const std::size_t codes = map.size();
        for (std::size_t r = 0; r < replicates; ++r) {
            // Here codes counts nil too, so a replicate takes 2 * codes + 1 figures: the row
            // margins, the column margins, then the off-diagonal sum. With two declared codes that
            // is 7 figures, and replicate 1 starts at figure 7.
            const float* figures = row.NullMargins.data() + r * (2 * codes + 1);
            for (std::size_t c = 0; c < codes; ++c) {
                sums[r].Rows[map[c]] += figures[c];
                sums[r].Columns[map[c]] += figures[codes + c];
            }
            sums[r].OffDiagonal += figures[2 * codes];
        }
    }
    return sums;
}

// Add is called pair by pair before the pooled codes are known, and the list is given only to
// Margins at the end. The sums must still equal those of SummedAtTheEnd exactly, although each row
// has its codes in its own order.
TEST(PooledNullSums, SumAsThePairsComeToTheBitsOfASumAtTheEnd) {
    // Forty pairs over random subsets of eight codes, met in different orders; margins with
    // fractions, so that an order of summation other than the pairs' would show.
    const std::vector<std::string> names{"walk", "sit", "eat", "rest", "run", "dig", "fly", "swim"};
    constexpr std::size_t replicates = 30;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<float> figure(0.0f, 50.0f);
    std::vector<TStudyRow> rows(40);
    for (TStudyRow& row : rows) {
        for (const std::string& name : names) {
            if (random() % 2 == 0)
                row.Codes.push_back(name);
        }
        std::shuffle(row.Codes.begin(), row.Codes.end(), random);
        // Size() does not count nil, hence + 3 here where SummedAtTheEnd, counting it, has + 1:
        // for n declared codes both give 2n + 3 figures per replicate.
        row.NullMargins.resize(replicates * (2 * row.Codes.size() + 3));
        for (float& value : row.NullMargins)
            value = figure(random) / 7.0f;
    }
    std::vector<std::string> pooled = names;
    std::sort(pooled.begin(), pooled.end());
    TPooledNullSums sums;
    for (const TStudyRow& row : rows)
        sums.Add(row);
    const auto margins = sums.Margins(pooled);
    ASSERT_TRUE(margins);
    const std::vector<TObservedMargins> expected = SummedAtTheEnd(rows, pooled, replicates);
    ASSERT_EQ(expected.size(), margins->size());
    for (std::size_t r = 0; r < replicates; ++r) {
        EXPECT_EQ(expected[r].Rows, (*margins)[r].Rows) << r;
        EXPECT_EQ(expected[r].Columns, (*margins)[r].Columns) << r;
        EXPECT_EQ(expected[r].OffDiagonal, (*margins)[r].OffDiagonal) << r;
    }
    // No pooled null when a pair has none, or when the pairs drew different numbers.
    struct TCase {
        const char* Name;
        std::size_t Figures; // the last pair's null figures
    };
    const std::size_t width = 2 * rows.back().Codes.size() + 3;
    // The last pair has no figures, 29 replicates instead of 30, or 30 with one figure short.
    for (const TCase& c : {TCase{"no null", 0}, TCase{"fewer replicates", (replicates - 1) * width},
                           TCase{"a partial replicate", replicates * width - 1}}) {
        SCOPED_TRACE(c.Name);
        TPooledNullSums broken;
        std::vector<TStudyRow> changed = rows;
        // Only the last pair is cut, after 39 whole ones. Sums already under way must then be
        // given up altogether, as a null over part of the pairs would not match the pooled matrix.
        changed.back().NullMargins.resize(c.Figures);
        for (const TStudyRow& row : changed)
            broken.Add(row);
        EXPECT_FALSE(broken.Margins(pooled));
    }
}

TEST(PooledAgreement, ThePooledNullSumsEachReplicateOfEveryPairOverThePooledCodes) {
    // Pair 1 declares A and B, pair 2 B and C; two null replicates each, as figures: rows
    // nil, codes..., columns nil, codes..., off-diagonal.
    TStudyRow first = MatrixRow({"A", "B"}, {{0, 1, 1}, {1, 8, 1}, {1, 1, 8}});
    // The first line is replicate 0. Its B row margin of 10 meets pair 2's 11 to make the expected
    // 21, while A's 10 and C's 11 stand alone. The nil margins add to 2 + 1 = 3 and the
    // off-diagonal sums to 14 + 13 = 27.
    first.NullMargins = {2, 10, 10, /**/ 2, 10, 10, /**/ 14, //
                         1, 11, 10, /**/ 3, 9,  10, /**/ 15};
    TStudyRow second = MatrixRow({"B", "C"}, {{0, 1, 0}, {0, 9, 2}, {1, 1, 9}});
    second.NullMargins = {1, 11, 11, /**/ 2, 10, 11, /**/ 13, //
                          0, 12, 11, /**/ 1, 12, 10, /**/ 12};
    // Pooled codes A, B, C: pair 1's B and pair 2's B meet in one row and column.
    std::vector<TObservedMargins> expected(2);
    expected[0].Rows = {3, 10, 21, 11};
    expected[0].Columns = {4, 10, 20, 11};
    expected[0].OffDiagonal = 27;
    expected[1].Rows = {1, 11, 22, 11};
    expected[1].Columns = {4, 9, 22, 10};
    expected[1].OffDiagonal = 27;
    // Kappa is worked out for each summed replicate first and then averaged over the two;
    // averaging the margins first would in general give another figure.
    double mean = 0.0;
    for (const TObservedMargins& margins : expected)
        mean += FitKappaToMargins(margins, 3).Kappa() / 2.0;
    TBootstrapOptions bootstrap;
    // No bootstrap replicates are asked for, and the null figures must come all the same: they
    // rest on the pairs' stored margins alone.
    bootstrap.Replicates = 0;
    const TStudyRow pooled =
        PooledStudyRow({first, second}, TStudyShape{}, bootstrap, std::locale::classic());
    ASSERT_TRUE(pooled.NullMean && pooled.KappaRescaled && pooled.NullP);
    EXPECT_DOUBLE_EQ(mean, *pooled.NullMean);
    // The rescaled kappa is 0 at the null mean and 1 at full agreement: a kappa of 0.7 over a mean
    // of 0.2 would give 0.5 / 0.8 = 0.625.
    EXPECT_DOUBLE_EQ((*pooled.Kappa - mean) / (1.0 - mean), *pooled.KappaRescaled);
    // A pair without a null leaves the pooled row without one.
    second.NullMargins.clear();
    EXPECT_FALSE(
        PooledStudyRow({first, second}, TStudyShape{}, bootstrap, std::locale::classic()).NullMean);
}

} // namespace
} // namespace varnik
