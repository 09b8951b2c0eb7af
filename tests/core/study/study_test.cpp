// The pieces of a batch run below the command line: the CSV reader, the manifest and the
// pair folders, the ordered runner and the pooling of matrices over different code lists.

#include "core/base/Errors.h"
#include "core/io/CsvReader.h"
#include "core/study/OrderedRunner.h"
#include "core/study/PooledAgreement.h"
#include "core/study/StudyPlan.h"
#include "core/study/StudyRow.h"

#include <gtest/gtest.h>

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
    std::mt19937 random(20261216);
    const std::string alphabet[] = {"a", "Z", "7", ",", "\"", "\n", "\r", "\r\n", " ", "\xC3\xA9"};
    auto pick = [&random](std::size_t n) {
        return static_cast<std::size_t>(random() % static_cast<std::uint32_t>(n));
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<TFields> table(1 + pick(5));
        const std::size_t columns = 1 + pick(4);
        std::string text;
        for (TFields& fields : table) {
            for (std::size_t c = 0; c < columns; ++c) {
                std::string field;
                for (std::size_t n = pick(6); n > 0; --n)
                    field += alphabet[pick(std::size(alphabet))];
                fields.push_back(field);
                std::string quoted;
                for (const char ch : field)
                    quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                text += (c > 0 ? ",\"" : "\"") + quoted + "\"";
            }
            text += pick(2) == 0 ? "\n" : "\r\n";
        }
        const std::vector<TCsvRecord> records = ParseCsv(text);
        ASSERT_EQ(table.size(), records.size()) << text;
        for (std::size_t r = 0; r < table.size(); ++r)
            EXPECT_EQ(table[r], records[r].Fields) << text;
    }
    const char bytes[] = {'a', ',', '"', '\n', '\r', 'x', '\0', '\xEF'};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (std::size_t n = pick(24); n > 0; --n)
            text += bytes[pick(sizeof bytes)];
        try {
            for (const TCsvRecord& record : ParseCsv(text))
                EXPECT_GE(record.Line, 1);
        } catch (const CsvError& error) {
            EXPECT_GE(error.Line(), 1);
        }
    }
}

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
            EXPECT_EQ(path + c.says,
                      std::string(error.what()).substr(0, path.size() + std::strlen(c.says)))
                << error.what();
        }
    }
}

TEST(StudyPlan, ManifestRowsThatCannotBeRun) {
    const fs::path dir = fs::temp_directory_path() / "varnik-study-test";
    fs::create_directories(dir);
    struct {
        const char* text;
        const char* says;
    } const cases[] = {
        {"id,file1,file2,id\n", ":1: the header names the column \"id\" twice"},
        {"id,file1,file2,kappa\n", ":1: the column \"kappa\" has the name of a result column"},
        {"id,file1,file2\n,a,b\n", ":2: the id is empty"},
        {"id,file1,file2\n../up,a,b\n", ":2: the id \"../up\" holds a character"},
        {"id,file1,file2\n..,a,b\n", ":2: the id \"..\" cannot name a report folder"},
        {"id,file1,file2\nx,a,\n", ":2: file2 is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = (dir / "manifest.csv").string();
        std::ofstream(path, std::ios::binary) << c.text;
        try {
            ReadManifest(path);
            ADD_FAILURE() << "no error";
        } catch (const StudyError& error) {
            EXPECT_EQ(0u, std::string(error.what()).find(path + c.says)) << error.what();
        }
    }
    fs::remove_all(dir);
}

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
    EXPECT_EQ(plan.Pairs[3].Values, (TFields{"only-second.qvf", "", plan.Pairs[3].File2}));
    EXPECT_THROW(PairDirectories(one, (Fixtures / "no-such-folder").string()), StudyError);
}

// The study's errors are the program's errors: one catch of VarnikError stops at them, with
// their own text.
TEST(StudyPlan, ItsErrorsAreVarnikErrors) {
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
        std::atomic<int> started{0};
        std::atomic<int> delivered{0};
        std::atomic<int> mostAhead{0};
        std::vector<std::size_t> order;
        std::vector<std::size_t> finishedCounts;
        const std::function<std::size_t(std::size_t)> work = [&](std::size_t i) {
            const int ahead = ++started - delivered.load();
            int seen = mostAhead.load();
            while (ahead > seen && !mostAhead.compare_exchange_weak(seen, ahead)) {
            }
            // Early jobs take longest, so later ones finish first.
            std::this_thread::sleep_for(std::chrono::microseconds((count - i) * 30 % 700));
            return i * i;
        };
        const std::function<void(std::size_t, std::size_t &&)> deliver = [&](std::size_t i,
                                                                             std::size_t&& r) {
            EXPECT_EQ(i * i, r);
            order.push_back(i);
            ++delivered;
        };
        const std::function<void(std::size_t)> finished = [&](std::size_t n) {
            finishedCounts.push_back(n);
        };
        RunInOrder(count, threads, work, deliver, finished);
        ASSERT_EQ(count, order.size());
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(i, order[i]);
        // Never more than two results per thread waiting or in the making, besides the one
        // being delivered (its slot is free before deliver has counted it here).
        EXPECT_LE(mostAhead.load(), 2 * threads + 1);
        ASSERT_FALSE(finishedCounts.empty());
        EXPECT_TRUE(std::is_sorted(finishedCounts.begin(), finishedCounts.end()));
        EXPECT_LE(finishedCounts.back(), count);
    }
}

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

TStudyRow MatrixRow(std::vector<std::string> codes,
                    const std::vector<std::vector<std::int32_t>>& cells) {
    TStudyRow row;
    row.Codes = std::move(codes);
    TCountMatrix counts{};
    for (std::size_t a = 0; a < cells.size(); ++a)
        for (std::size_t b = 0; b < cells[a].size(); ++b)
            counts[static_cast<int>(a)][static_cast<int>(b)] = cells[a][b];
    row.Counts = NonzeroCells(counts, static_cast<int>(row.Codes.size()));
    return row;
}

// Unit u's count in cell [a][b], 0 when the unit has no such cell.
std::uint32_t UnitCell(const TBootstrapUnits& units, std::size_t u, int a, int b) {
    for (std::uint32_t i = units.UnitBegin[u]; i < units.UnitBegin[u + 1]; ++i)
        if (units.Cells[i] == a * (MaxCodes + 1) + b)
            return units.Counts[i];
    return 0;
}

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
    EXPECT_EQ(7u, UnitCell(pooled.Units, 0, 4, 2));
    EXPECT_EQ(0u, UnitCell(pooled.Units, 0, 1, 1));
    EXPECT_EQ(4u, UnitCell(pooled.Units, 0, 2, 2));
    EXPECT_EQ(20u, UnitCell(pooled.Units, 1, 2, 2));
    EXPECT_EQ(1u, UnitCell(pooled.Units, 1, 0, 3));
}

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

} // namespace
} // namespace varnik
