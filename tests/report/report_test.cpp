// The report folder of varnik-cli --report-dir: the same stdout, stderr and exit status as
// without it on every fixture pair, and a report.json whose kappa is the Notes line's; the
// CSV files of the worked example; RFC 4180 quoting and "." decimals under a decimal-comma
// locale; report.json's keys against docs/report-format.md; the page's alignment display;
// the 0/0 case and the runs that write no report.

#include "core/agreement/Agreement.h"
#include "report/ReportText.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace varnik {
namespace {

const fs::path CliFixtures = VARNIK_CLI_FIXTURE_DIR;
const fs::path GoldenFixtures = VARNIK_GOLDEN_DIR;
const fs::path Examples = VARNIK_EXAMPLES_DIR;
const fs::path FormatDocument = VARNIK_REPORT_FORMAT_DOC;

using testing_support::ReadText;
using testing_support::RunCliCaptured;
using testing_support::TCliResult;

// The words are split at white space, line ends included, with no quoting, so a fixture's args
// file cannot hold an argument with a space in it. An empty file gives no arguments.
std::vector<std::string> ArgsOf(const fs::path& folder) {
    std::istringstream words(ReadText(folder / "args"));
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);
    return args;
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class ReportFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time in separate
        // processes out of each other's folders.
        root_ = fs::temp_directory_path() /
                (std::string("varnik-report-") + info->name() + "-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left, so that checks
        // for missing files start from an empty folder.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        // Every test of this fixture thus has the reports it left checked against the schema
        // without asking for it. This must come before the folder is removed.
        testing_support::ExpectReportsMatchSchema(root_);
        fs::remove_all(root_);
    }

    // Only builds the path and creates nothing. Tests rely on this when they check that a run made
    // no folder.
    fs::path Folder(const std::string& name) const { return root_ / name; }

    // varnik-cli with args, the pair of fixture folder pair, and --report-dir into name.
    TCliResult RunReport(const fs::path& pair, std::vector<std::string> args,
                         const std::string& name) const {
        // The options come first and the two files last. The caller's own args are a copy, so they
        // can be extended here.
        args.insert(args.end(), {"--report-dir", Folder(name).string(),
                                 (pair / "file1.qvf").string(), (pair / "file2.qvf").string()});
        return RunCliCaptured(args);
    }

    fs::path root_;
};

// Like RunReport, but for the example pair, and it takes the whole path of the report folder
// instead of a name below root_.
TCliResult RunExamples(std::vector<std::string> args, const fs::path& folder) {
    args.insert(args.end(), {"--report-dir", folder.string(), (Examples / "observer1.qvf").string(),
                             (Examples / "observer2.qvf").string()});
    return RunCliCaptured(args);
}

std::string LastLine(const std::string& text) {
    // One final line end is left out of the line. For "a\nKappa = 1\n", end is 11, the search
    // backwards from 10 finds the line end at 1, and the 9 characters from 2 on are returned.
    const std::size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    // With a single line start is npos, and start + 1 wraps round to 0, so the length is the whole
    // of end.
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

// Each fixture runs twice, without and with --report-dir, and then falls into one of three
// outcomes: a kappa, a 0/0 kappa that is still reported, or a stop that writes nothing.
TEST_F(ReportFolder, EveryFixturePairKeepsItsOutputAndReportsTheNotesKappa) {
    int reports = 0;
    for (const fs::path& fixtures : {CliFixtures, GoldenFixtures}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(fixtures)) {
            if (!entry.is_directory())
                continue;
            const fs::path pair = entry.path();
            const std::string name = pair.filename().string();
            SCOPED_TRACE(name);
            // The plain run gets the same arguments and files as the reported one, so a difference
            // in output can only come from --report-dir.
            std::vector<std::string> plainArgs = ArgsOf(pair);
            plainArgs.insert(plainArgs.end(),
                             {(pair / "file1.qvf").string(), (pair / "file2.qvf").string()});
            const TCliResult plain = RunCliCaptured(plainArgs);
            const TCliResult reported = RunReport(pair, ArgsOf(pair), name);
            EXPECT_EQ(plain.Status, reported.Status);
            EXPECT_EQ(plain.Out, reported.Out);
            EXPECT_EQ(plain.Err, reported.Err);

            const fs::path jsonPath = Folder(name) / "report.json";
            const std::string last = LastLine(reported.Out);
            if (reported.Status == 0) {
                // Fatal, because the next checks cut the 8 characters of "Kappa = " off this line.
                ASSERT_EQ(0u, last.rfind("Kappa = ", 0));
                ASSERT_TRUE(fs::exists(jsonPath));
                const json report = json::parse(ReadText(jsonPath));
                EXPECT_EQ(last.substr(8), report["kappa_text"].get<std::string>());
                // The number in report.json, formatted again, must give the text on stdout. The
                // number, kappa_text and the Notes line are thereby tied together.
                EXPECT_EQ(last.substr(8), FormatKappa(report["kappa"].get<double>(), "."));
                // Kappa is one minus observed over expected disagreements, so a script can
                // recompute it from the two figures in the report.
                EXPECT_DOUBLE_EQ(1.0 - report["observed_disagreements"].get<double>() /
                                           report["expected_disagreements"].get<double>(),
                                 report["kappa"].get<double>());
                ++reports;
            } else if (reported.Err == "Invalid floating point operation.\n") {
                // The exact message tells the 0/0 case from other failures. A report exists here
                // although the status is not 0, with null in place of the kappa.
                ASSERT_TRUE(fs::exists(jsonPath));
                const json report = json::parse(ReadText(jsonPath));
                EXPECT_TRUE(report["kappa"].is_null());
                EXPECT_TRUE(report["kappa_text"].is_null());
                EXPECT_EQ("Invalid floating point operation", report["kappa_undefined_reason"]);
            } else {
                // The folder itself must be missing, not just report.json: nothing may be created
                // before the run is known to have something to report.
                EXPECT_FALSE(fs::exists(Folder(name))) << "a stopped run writes no report";
            }
        }
    }
    // A floor on the number of reports with a kappa, so that an emptied or moved fixture folder
    // cannot let the loops pass without checking anything.
    EXPECT_GE(reports, 20);
}

TEST_F(ReportFolder, CsvFilesOfTheWorkedExample) {
    const TCliResult result = RunReport(CliFixtures / "kappa-worked-example", {}, "worked");
    ASSERT_EQ(0, result.Status) << result.Err;
    const fs::path folder = Folder("worked");
    // Specific agreement is twice the agreements over both observers' counts: for A 2 * 10 / (13 +
    // 13) = 0.769, for B 2 * 8 / (10 + 9) = 0.842, and for all 2 * 18 / (23 + 22) = 0.8.
    EXPECT_EQ("code,abbreviation,observer1,observer2,agreements,omissions,commissions,"
              "confusions_given,confusions_received,specific_agreement\r\n"
              "A,A,13,13,10,2,1,1,2,0.7692307692307693\r\n"
              "B,B,10,9,8,0,0,2,1,0.8421052631578947\r\n"
              "all,,23,22,18,2,1,3,3,0.8\r\n",
              ReadText(folder / "codes.csv"));
    // Rows are the first file's codes and columns the second's, with "-" for no event. Row A reads
    // 2 omissions, 10 agreements and 1 confusion with B, which add up to the 13 events of
    // observer1. The 1 in row "-" is A's commission.
    EXPECT_EQ(",-,A,B\r\n-,0,1,0\r\nA,2,10,1\r\nB,0,2,8\r\n", ReadText(folder / "matrix.csv"));
    // The gld column follows the weights checked below, 2 for an event without a partner and 1 for
    // a confusion. Segment 5 has 3 events against 1, so two are unpaired and cost 4; segment 3 has
    // two confusions and costs 2. The agreements add up to the 18 of codes.csv.
    EXPECT_EQ("session,label,label2,segment,events1,events2,lcs,gld,agreements\r\n"
              "1,<s1>,<s1>,1,10,10,10,0,10\r\n"
              "1,<s1>,<s1>,2,1,1,1,1,0\r\n"
              "1,<s1>,<s1>,3,2,2,2,2,0\r\n"
              "1,<s1>,<s1>,4,6,6,6,0,6\r\n"
              "1,<s1>,<s1>,5,3,1,1,4,1\r\n"
              "1,<s1>,<s1>,6,1,2,1,2,1\r\n",
              ReadText(folder / "segments.csv"));
    const json report = json::parse(ReadText(folder / "report.json"));
    // All cells of the matrix together: 1 + 2 + 10 + 1 + 2 + 8 = 24 columns, of which 18 on the
    // diagonal agree, so p_o is 18 / 24 = 0.75.
    EXPECT_EQ(24, report["n"]);
    EXPECT_EQ(18, report["agreements"]);
    EXPECT_EQ(0.75, report["p_o"]);
    EXPECT_EQ(3, report["iterations"]);
    EXPECT_EQ(true, report["converged"]);
    EXPECT_EQ(json::parse("[[0,1,0],[2,10,1],[0,2,8]]"), report["matrix"]["counts"]);
    EXPECT_EQ(json::parse(R"(["-","A","B"])"), report["matrix"]["codes"]);
    EXPECT_EQ(json::parse("[[0,2,2],[2,0,1],[2,1,0]]"), report["parameters"]["weights"]);
    EXPECT_EQ(0, report["parameters"]["tie_rule"]);
    EXPECT_EQ(80, report["parameters"]["width"]);
    // Three sessions: the jackknife-t, no replicates drawn.
    EXPECT_EQ("jackknife-t", report["ci"]["method"]);
    EXPECT_EQ(0, report["ci"]["replicates"]);
    EXPECT_EQ("session", report["ci"]["unit"]);
    EXPECT_EQ(1, report["ci"]["seed"]);
    EXPECT_EQ(0.95, report["ci"]["level"]);
    EXPECT_EQ(6, report["files"][1]["segments"]);
    EXPECT_EQ("file2.qvf", report["files"][1]["name"]);
    EXPECT_EQ(fs::file_size(CliFixtures / "kappa-worked-example" / "file2.qvf"),
              report["files"][1]["bytes"].get<std::uintmax_t>());
}

// Standard input has no size to ask the file system for: its bytes are counted as read, and
// a file that happens to be named "-" in the working folder has nothing to do with it.
TEST_F(ReportFolder, StandardInputCountsTheBytesItGave) {
    const fs::path pair = CliFixtures / "kappa-worked-example";
    const std::string text = ReadText(pair / "file1.qvf");
    // The decoy lies in the folder that becomes the working folder below. If "-" were taken for a
    // path, the size reported would be this file's and not that of the input.
    std::ofstream(Folder("-"), std::ios::binary) << "an unrelated file of another size";
    std::istringstream input(text);
    // The working folder belongs to the whole process. It is put back before the first fatal
    // check, which would otherwise leave later tests in a folder that TearDown removes.
    const fs::path here = fs::current_path();
    fs::current_path(root_);
    // The second file is opened while the working folder is changed, so the fixture path has to be
    // an absolute one.
    const TCliResult run = RunCliCaptured(
        {"--report-dir", Folder("report").string(), "-", (pair / "file2.qvf").string()}, input);
    fs::current_path(here);
    ASSERT_EQ(0, run.Status) << run.Err;
    const json report = json::parse(ReadText(Folder("report") / "report.json"));
    EXPECT_EQ(text.size(), report["files"][0]["bytes"].get<std::uintmax_t>());
    EXPECT_EQ(fs::file_size(pair / "file2.qvf"), report["files"][1]["bytes"].get<std::uintmax_t>());
}

TEST(ReportText, CsvFieldsAreQuotedAsRfc4180Says) {
    // Quotes go round a field that holds a comma, a quote or a control character, line ends
    // included, and a quote inside is doubled. The strings with a NUL give their lengths, 8 and
    // with the quotes 10, because a plain literal would end at the NUL.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"<day 1>", "<day 1>"},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"}, // Latin-1 bytes read as their characters
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        // Control characters are data: kept, and quoted so a reader keeps them in the field.
        {std::string("nul\0byte", 8), std::string("\"nul\0byte\"", 10)},
        {"bell\x07", "\"bell\x07\""},
        {"tab\there", "\"tab\there\""},
        // Cells a spreadsheet may read as formulas are the data as they are.
        {"=1+2", "=1+2"},
        {"-0.25", "-0.25"},
        {"@SUM", "@SUM"},
    };
    // The fields are compared as whole strings, so the bytes after a NUL count too.
    for (const auto& [field, quoted] : cases)
        EXPECT_EQ(quoted, report::CsvField(field)) << field;
    // Both kinds of quote are escaped as well, so the result can also stand inside an attribute
    // value.
    EXPECT_EQ("&lt;a href=&quot;x&quot;&gt; &amp; &#39;", report::HtmlEscape("<a href=\"x\"> & '"));
    // No control character reaches a page (XML refuses them); tab and line ends stay.
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD"
              "d\te\nf\rg",
              report::HtmlEscape(std::string("a\0b\x01"
                                             "c\x7F"
                                             "d\te\nf\rg",
                                             13)));
    // Stray bytes become their characters before escaping, a whole sequence stays, a cut one
    // is bytes; appending adds the same after what is there.
    const std::string mixed = "\xE9<caf\xC3\xA9>&\xE2\x82";
    // The lone E9 becomes C3 A9, while the C3 A9 already in the text stays as it is. E2 82 begins
    // a sequence of three bytes that is cut short, so each byte becomes a character of its own: C3
    // A2 and C2 82.
    const std::string escapedMixed = "\xC3\xA9&lt;caf\xC3\xA9&gt;&amp;\xC3\xA2\xC2\x82";
    EXPECT_EQ(escapedMixed, report::HtmlEscape(mixed));
    std::string page = "<p>";
    report::AppendHtmlEscaped(page, mixed);
    EXPECT_EQ("<p>" + escapedMixed, page);
    // The same repair of bytes without the escaping: "<", ">" and "&" stay as they are.
    EXPECT_EQ("\xC3\xA9<caf\xC3\xA9>&\xC3\xA2\xC2\x82", report::ValidUtf8(mixed));
    // Numbers are written with as few digits as the value needs, 0.1 and not a long row of digits,
    // and a missing figure gives an empty cell.
    EXPECT_EQ("0.1", report::NumberText(0.1));
    EXPECT_EQ("1e-07", report::NumberText(1e-7));
    EXPECT_EQ("", report::NumberText(std::nullopt));
}

// The fixed decimals of both pages: "." whatever the locale, no "-0.000", and an empty cell
// for a figure that is not finite, as the CSV and JSON files leave it.
TEST(ReportText, FixedDecimalsOfBothPages) {
    struct TCase {
        double Value;
        int Decimals;
        const char* Text;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // Rounding -0.0001 to 3 decimals leaves a zero, which must drop its sign, while -0.25 keeps
    // it. With 0 decimals there is no point at all.
    const TCase cases[] = {
        {0.5, 3, "0.500"},     {0.7692307692307693, 3, "0.769"},
        {-0.25, 2, "-0.25"},   {-0.0001, 3, "0.000"},
        {-0.0, 1, "0.0"},      {95.0, 0, "95"},
        {infinity, 3, ""},     {-infinity, 1, ""},
        {std::nan(""), 2, ""},
    };
    // Where the locale is not installed setlocale returns null and changes nothing. The cases then
    // still run, and the failure text says which of the two it was.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const TCase& c : cases)
        EXPECT_EQ(c.Text, report::Fixed(c.Value, c.Decimals))
            << c.Value << " to " << c.Decimals << (comma ? " under de_DE" : "");
    // The locale is shared by the whole process, so it is set back before other tests run.
    std::setlocale(LC_ALL, "C");
    // Longer than the 64 bytes a fixed buffer once had room for: written whole.
    EXPECT_EQ("999999999999999949387135297074018866963645011013410073083904.000000",
              report::Fixed(1e60, 6));
}

// One list of columns for the per-code table: codes.csv's header is the order of the keys of
// every code in report.json, and each row holds the same values.
TEST_F(ReportFolder, CodesCsvAndJsonShareTheirColumns) {
    const TCliResult result = RunReport(CliFixtures / "kappa-worked-example", {}, "worked");
    ASSERT_EQ(0, result.Status) << result.Err;
    // An ordered_json keeps the keys in the order of the file. The plain json type sorts them, and
    // the comparison with the header would fail.
    const auto report = nlohmann::ordered_json::parse(ReadText(Folder("worked") / "report.json"));
    std::istringstream csv(ReadText(Folder("worked") / "codes.csv"));
    // Splits at every comma and knows nothing of quotes, which is enough for the worked example,
    // whose cells hold neither commas nor quotes.
    const auto fields = [](std::string line) {
        // The lines end in CR LF and getline takes only the LF away.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> split;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ',');)
            split.push_back(field);
        // getline gives no field after a last comma: "a," yields just "a". The empty last cell is
        // added here so that the count matches the header.
        if (!line.empty() && line.back() == ',')
            split.emplace_back();
        return split;
    };
    std::string line;
    std::getline(csv, line);
    const std::vector<std::string> header = fields(line);
    // The totals are a separate member of report.json but the last row of codes.csv, so they are
    // appended to the codes in that place.
    std::vector<nlohmann::ordered_json> rows(report["codes"].begin(), report["codes"].end());
    rows.push_back(report["all"]);
    for (const nlohmann::ordered_json& code : rows) {
        ASSERT_TRUE(std::getline(csv, line));
        const std::vector<std::string> values = fields(line);
        std::vector<std::string> keys;
        for (const auto& [key, value] : code.items())
            keys.push_back(key);
        EXPECT_EQ(header, keys);
        // Fatal, because the loop below uses the same index for the header and the values.
        ASSERT_EQ(header.size(), values.size()) << line;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A string is taken without the quotes that dump would add, and a number is compared
            // as text, so both files must write it with the same digits. The empty abbreviation of
            // the totals must be an empty string in the JSON too, as null would dump as "null".
            const nlohmann::ordered_json& value = code[header[i]];
            EXPECT_EQ(values[i], value.is_string() ? value.get<std::string>() : value.dump())
                << header[i];
        }
    }
}

// A decimal-comma locale must change neither the CSV's nor the JSON's numbers.
class DecimalCommaLocale : public ReportFolder {
protected:
    void SetUp() override {
        // The base class goes first because TearDown also runs after a skip and needs root_ to be
        // set.
        ReportFolder::SetUp();
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup.sh generates it)";
    }
    void TearDown() override {
        // The locale goes back to "C" before the base class checks and removes the folder, and so
        // that later tests do not inherit the decimal comma.
        std::setlocale(LC_ALL, "C");
        ReportFolder::TearDown();
    }
};

TEST_F(DecimalCommaLocale, LabelsQuotedAndPointDecimals) {
    const fs::path pair = Folder("pair");
    fs::create_directories(pair);
    // The label holds a comma and quotes, so it must be quoted in the CSV. File 1 has three A and
    // file 2 has two, of which two agree, so the specific agreement of A is 2 * 2 / (3 + 2) = 0.8,
    // the figure looked for below.
    std::ofstream(pair / "file1.qvf") << "Event A B;\n<day 1, \"morning\"> A A B; A B/\n";
    std::ofstream(pair / "file2.qvf") << "Event A B;\n<day 1, \"morning\"> A B B; A/\n";
    const TCliResult result = RunReport(pair, {}, "report");
    ASSERT_EQ(0, result.Status) << result.Err;
    const std::string segments = ReadText(Folder("report") / "segments.csv");
    EXPECT_NE(std::string::npos,
              segments.find("\r\n1,\"<day 1, \"\"morning\"\">\",\"<day 1, \"\"morning\"\">\",1,"));
    const std::string codes = ReadText(Folder("report") / "codes.csv");
    EXPECT_NE(std::string::npos, codes.find(",0.8\r\n")) << codes;
    // Under this locale a number printed by the C library would read 0,8, and the comma would also
    // split the cell in two.
    EXPECT_EQ(std::string::npos, codes.find("0,8")) << codes;
    const std::string text = ReadText(Folder("report") / "report.json");
    const json report = json::parse(text);
    EXPECT_EQ(std::string::npos, report["kappa_text"].get<std::string>().find(','));
    // In the JSON the label is the plain text once parsed: the doubled quotes belong to the CSV
    // only.
    EXPECT_EQ("<day 1, \"morning\">", report["segments"][0]["label"]);
}

// Every key path of a JSON value: "a", "a.b", "a[].b" for objects inside arrays.
void CollectKeys(const json& value, const std::string& path, std::set<std::string>& keys) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            const std::string inner = path.empty() ? key : path + "." + key;
            // The key goes in before its value is looked at, so an object gives its own path as
            // well as those inside it, and a key whose value is null still counts as written.
            keys.insert(inner);
            CollectKeys(item, inner, keys);
        }
    } else if (value.is_array()) {
        // Elements share one path, so the set joins the keys of all objects in the array. Numbers,
        // strings and nested arrays, such as the rows of the matrix, add nothing.
        for (const json& item : value) {
            if (item.is_object())
                CollectKeys(item, path + "[]", keys);
        }
    }
}

// The keys of the table in docs/report-format.md that a report of kind ("pair" or "timed")
// has: rows beginning "| `key` | in |" with in "both" or kind.
std::set<std::string> DocumentedKeys(const std::string& kind) {
    std::istringstream lines(ReadText(FormatDocument));
    std::set<std::string> keys;
    bool inJson = false;
    for (std::string line; std::getline(lines, line);) {
        // Rows count only between the heading "## report.json" and the next heading of the same
        // level. A "### " heading does not end the section, as its third character is not a space.
        if (line.rfind("## ", 0) == 0)
            inJson = line == "## report.json";
        static const std::regex row(R"(^\| `([a-z0-9_.\[\]]+)` \| (both|pair|timed) \|)");
        std::smatch match;
        if (inJson && std::regex_search(line, match, row) &&
            (match[2] == "both" || match[2] == kind))
            keys.insert(match[1]);
    }
    return keys;
}

// Every key report writes is in the document for its kind, and every documented one is written.
void ExpectKeysDocumented(const json& report, const std::string& kind) {
    std::set<std::string> keys;
    CollectKeys(report, "", keys);
    const std::set<std::string> documented = DocumentedKeys(kind);
    // A floor on the keys found, so that a changed table layout which the pattern no longer
    // matches is reported as such instead of as a long list of undocumented keys.
    ASSERT_GT(documented.size(), 40u);
    for (const std::string& key : keys)
        EXPECT_TRUE(documented.count(key)) << key << " is written but not documented";
    // This direction needs a report with its optional parts filled in: with a null "ci", for
    // instance, the paths inside it would be missing. The callers choose their options
    // accordingly.
    for (const std::string& key : documented)
        EXPECT_TRUE(keys.count(key))
            << key << " is documented for a " << kind << " but not written";
}

TEST_F(ReportFolder, TimedJsonKeysAreTheDocumentedOnes) {
    const std::string folder = Folder("timed").string();
    // The scan and the interval are asked for so that their keys are in the report; a plain run
    // could leave documented keys out.
    const TCliResult result = RunCliCaptured(
        {"timed", (fs::path(VARNIK_TIMED_FIXTURE_DIR) / "worked-example.csv").string(),
         "--tolerance-scan", "1,2", "--bootstrap", "100", "--report-dir", folder});
    ASSERT_EQ(0, result.Status) << result.Err;
    ExpectKeysDocumented(json::parse(ReadText(Folder("timed") / "report.json")), "timed");
}

TEST_F(ReportFolder, JsonKeysAreTheDocumentedOnes) {
    const TCliResult result = RunExamples({"--bootstrap", "100"}, Folder("examples"));
    ASSERT_EQ(0, result.Status) << result.Err;
    const json report = json::parse(ReadText(Folder("examples") / "report.json"));
    ExpectKeysDocumented(report, "pair");

    // The types the document promises for the figures scripts read first.
    EXPECT_TRUE(report["kappa"].is_number_float());
    EXPECT_TRUE(report["n"].is_number_integer());
    EXPECT_TRUE(report["converged"].is_boolean());
    EXPECT_TRUE(report["ci"]["low"].is_number_float());
    // The interval must enclose the estimate, whatever its method.
    EXPECT_LE(report["ci"]["low"].get<double>(), report["kappa"].get<double>());
    EXPECT_GE(report["ci"]["high"].get<double>(), report["kappa"].get<double>());
    // The matrix has one code more than the table because its list begins with "-", the row and
    // column for no event.
    EXPECT_EQ(report["codes"].size() + 1, report["matrix"]["codes"].size());
    EXPECT_EQ(report["files"][0]["segments"], report["segments"].size());
}

TEST_F(ReportFolder, JsonIsWrittenAsItsOwnIndentedDump) {
    // report.json is written member by member and its long lists element by element; the text
    // is the one the whole document dumps with an indent of 2, to the byte.
    struct TCase {
        const char* Name;
        std::vector<std::string> Args;
    };
    const std::string timed = (fs::path(VARNIK_TIMED_FIXTURE_DIR) / "worked-example.csv").string();
    const std::vector<TCase> cases{
        {"pair",
         {"--bootstrap", "100", (Examples / "observer1.qvf").string(),
          (Examples / "observer2.qvf").string()}},
        {"timed", {"timed", timed, "--tolerance-scan", "1,2", "--bootstrap", "100"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args = c.Args;
        // --report-dir goes at the end, so the same call serves the pair, which has no subcommand,
        // and the timed run, which begins with one.
        args.insert(args.end(), {"--report-dir", Folder(c.Name).string()});
        const TCliResult result = RunCliCaptured(args);
        ASSERT_EQ(0, result.Status) << result.Err;
        const std::string text = ReadText(Folder(c.Name) / "report.json");
        // Parsing into an ordered_json keeps the order of the members, so the second dump can
        // equal the file byte for byte. The file has one line end more than the dump.
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
        // Shows that the comparison is made on a full report and not on a nearly empty object,
        // which would dump the same in any way of writing.
        EXPECT_GT(parsed.size(), 10u);
        EXPECT_EQ(parsed.dump(2) + "\n", text);
    }
}

TEST_F(ReportFolder, BootstrapOptionsReachTheInterval) {
    // Without a bootstrap there is no interval, and "ci" is null as a whole, unlike the 0/0 kappa,
    // whose "ci" is an object with null limits and a reason.
    RunExamples({"--bootstrap", "0"}, Folder("off"));
    EXPECT_TRUE(json::parse(ReadText(Folder("off") / "report.json"))["ci"].is_null());

    RunExamples({"--bootstrap", "300", "--confidence", "0.8", "--seed", "42", "--bootstrap-unit",
                 "session"},
                Folder("session"));
    const json ci = json::parse(ReadText(Folder("session") / "report.json"))["ci"];
    EXPECT_EQ("jackknife-t", ci["method"]); // few sessions: no replicates to draw
    // 300 replicates were asked for, but the report gives the number drawn, which is 0 for this
    // method. The level, seed and unit are still those of the command line.
    EXPECT_EQ(0, ci["replicates"]);
    EXPECT_EQ(0.8, ci["level"]);
    EXPECT_EQ(42, ci["seed"]);
    EXPECT_EQ("session", ci["unit"]);

    RunExamples({"--bootstrap", "300", "--confidence", "0.8", "--seed", "42", "--bootstrap-unit",
                 "session"},
                Folder("again"));
    // Equal to the byte although the folders differ, so the report must hold neither its folder's
    // name nor the time of the run, and the same seed must give the same figures.
    EXPECT_EQ(ReadText(Folder("session") / "report.json"),
              ReadText(Folder("again") / "report.json"));
}

TEST(ReportOptions, BadValuesAreBadUsage) {
    const std::string a = (Examples / "observer1.qvf").string();
    const std::string b = (Examples / "observer2.qvf").string();
    // The confidence must lie strictly between 0 and 1, so both ends are refused, and "0,9" shows
    // that only a decimal point is read. The last case has an option without its value. Every case
    // needs at least two words, as the failure text prints the first two.
    const std::vector<std::vector<std::string>> cases = {
        {"--report-dir", "", a, b},
        {"--bootstrap", "-1", a, b},
        {"--bootstrap", "many", a, b},
        {"--confidence", "1", a, b},
        {"--confidence", "0", a, b},
        {"--confidence", "0,9", a, b},
        {"--seed", "-3", a, b},
        {"--seed", "x", a, b},
        {"--bootstrap-unit", "pair", a, b},
        {a, b, "--bootstrap-unit"},
    };
    for (const auto& args : cases) {
        const TCliResult result = RunCliCaptured(args);
        // Bad usage ends with 2, which keeps it apart from the 1 of a pair that was read and
        // rejected.
        EXPECT_EQ(2, result.Status) << args[0] << " " << args[1];
        EXPECT_EQ(0u, result.Err.rfind("varnik-cli: ", 0)) << result.Err;
        // Nothing on stdout means the options are refused before any of the Notes are written.
        EXPECT_EQ("", result.Out);
    }
}

// The text of the page's alignment blocks: tags dropped, entities of < > & decoded.
std::vector<std::string> AlignmentLines(const std::string& html) {
    std::vector<std::string> lines;
    // The pattern uses [\s\S] because "." does not match a line end, and the lazy *? stops at the
    // first </pre> instead of running on to the last block's.
    static const std::regex block(R"(<pre class="alignment">([\s\S]*?)</pre>)");
    static const std::regex tag("<[^>]*>");
    for (std::sregex_iterator it(html.begin(), html.end(), block), end; it != end; ++it) {
        // Entities are left as written, so a line's size equals its columns only where no code
        // needs escaping, as in the example pair.
        std::istringstream text(std::regex_replace((*it)[1].str(), tag, ""));
        for (std::string line; std::getline(text, line);) {
            if (!line.empty())
                lines.push_back(line);
        }
    }
    return lines;
}

// How many characters of a span class the page's alignment blocks hold.
std::size_t CharactersOfClass(const std::string& html, const std::string& name) {
    // The span must hold plain text only, as [^<]* stops at the next tag. The class name goes into
    // the pattern as it is, so it must not hold characters special to a regex.
    const std::regex span("<span class=\"" + name + "\">([^<]*)</span>");
    std::size_t count = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), span), end; it != end; ++it)
        count += (*it)[1].length();
    return count;
}

TEST_F(ReportFolder, PageShowsEveryAlignmentWrappedAtTheWidth) {
    const TCliResult result = RunExamples({"--width", "3", "--bootstrap", "100"}, Folder("page"));
    ASSERT_EQ(0, result.Status) << result.Err;
    const std::string html = ReadText(Folder("page") / "report.html");
    const std::vector<std::string> lines = AlignmentLines(html);
    // 32 columns in 6 pairs of lengths 5 6 4 6 4 7: 2+2+2+2+2+3 = 13 blocks of 3 lines.
    ASSERT_EQ(39u, lines.size());
    // The columns are counted on the middle line of each block, which has one mark or blank for
    // every column. 25 matches, 1 substitution and 3 + 3 single events make 32.
    std::size_t columns = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line starts with a row mark of two characters, which is taken off before the width
        // is checked.
        EXPECT_EQ(i % 3 == 0 ? "1 " : i % 3 == 1 ? "  " : "2 ", lines[i].substr(0, 2));
        EXPECT_LE(lines[i].size() - 2, 3u) << lines[i];
        if (i % 3 == 1)
            columns += lines[i].size() - 2;
    }
    EXPECT_EQ(32u, columns);
    // Marks and colours agree with the matrix: 25 matches, 1 substitution, 3 events only in
    // file 1 and 3 only in file 2, three lines each.
    EXPECT_EQ(3 * 25u, CharactersOfClass(html, "m"));
    EXPECT_EQ(3 * 1u, CharactersOfClass(html, "s"));
    EXPECT_EQ(3 * 3u, CharactersOfClass(html, "d"));
    EXPECT_EQ(3 * 3u, CharactersOfClass(html, "i"));
    std::size_t bars = 0, colons = 0;
    // Starts at the second line and steps by three, so only the mark lines are read and a code
    // that is itself "|" or ":" would not be counted.
    for (std::size_t i = 1; i < lines.size(); i += 3) {
        bars += std::count(lines[i].begin(), lines[i].end(), '|');
        colons += std::count(lines[i].begin(), lines[i].end(), ':');
    }
    EXPECT_EQ(25u, bars);
    EXPECT_EQ(1u, colons);
    const std::regex segmentBlock("<div class=\"segment\">");
    EXPECT_EQ(6, std::distance(std::sregex_iterator(html.begin(), html.end(), segmentBlock),
                               std::sregex_iterator()));

    // Self-contained: nothing to fetch; its script, which draws the other alignments, inline.
    for (const char* outside : {"://", "src=", "href=", "url(", "@import"})
        EXPECT_EQ(std::string::npos, html.find(outside)) << outside;
    // The session label is shown with its angle brackets escaped. Unescaped, a browser would take
    // it for a tag and show nothing.
    EXPECT_NE(std::string::npos, html.find("Session 3 &lt;day 2 morning&gt;, segment 1"));
}

// The Notes' alignment display lines of each segment pair, in run order (--show-align).
std::vector<std::vector<std::string>> NotesAlignments(const std::string& notes) {
    std::vector<std::vector<std::string>> segments;
    std::istringstream text(notes);
    bool inside = false;
    for (std::string line; std::getline(text, line);) {
        // A line beginning "Alignment " opens a new segment and one beginning "LCS = " closes it.
        // What stands between them, apart from empty lines, is kept as shown.
        if (line.rfind("Alignment ", 0) == 0) {
            segments.emplace_back();
            inside = true;
        } else if (line.rfind("LCS = ", 0) == 0) {
            inside = false;
        } else if (inside && !line.empty()) {
            segments.back().push_back(line);
        }
    }
    return segments;
}

std::string HtmlUnescaped(std::string text) {
    // &amp; comes last: done first, it would turn "&amp;lt;" into "&lt;" and then into "<",
    // although the text meant was "&lt;".
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
                                            std::pair{"&quot;", "\""}, std::pair{"&amp;", "&"}})
        text = std::regex_replace(text, std::regex(entity), character);
    return text;
}

// The page's embedded data decoded as its script draws it: a segment's three lines a chunk of
// the width, without the row marks.
std::vector<std::vector<std::string>> EmbeddedAlignments(const std::string& html) {
    static const std::regex element(
        R"(<script type="application/json" id="alignment-data">([\s\S]*?)</script>)");
    std::smatch found;
    // A page without the element gives an empty list, which cannot equal the Notes' list, as the
    // caller has checked that one is not empty.
    if (!std::regex_search(html, found, element))
        return {};
    const json data = json::parse(found[1].str());
    std::vector<std::string> codes; // as the Notes write them
    for (const json& code : data["codes"])
        codes.push_back(HtmlUnescaped(code.get<std::string>()));
    // A code is stored as one character, whose position in the alphabet is the code's index: with
    // an alphabet "abc", "b" stands for codes[1].
    const auto alphabet = data["alphabet"].get<std::string>();
    const std::size_t width = data["width"].get<std::size_t>();
    std::vector<std::vector<std::string>> segments;
    for (const json& segment : data["segments"]) {
        // A segment is two strings: one move for every column, and one digit for every event that
        // the moves do not already imply.
        const std::string moves = segment[0].get<std::string>();
        const std::string digits = segment[1].get<std::string>();
        std::size_t at = 0;
        // Takes the next digit and moves on. The at calls throw when the digits run out or a
        // character is not in the alphabet, so damaged data fails the test instead of giving wrong
        // lines.
        const auto next = [&] { return codes.at(alphabet.find(digits.at(at++))); };
        std::vector<std::string>& lines = segments.emplace_back();
        for (std::size_t c = 0; c < moves.size(); ++c) {
            // A chunk of three empty lines starts at every multiple of the width, the first column
            // included. A segment without moves gets no lines.
            if (c % width == 0)
                lines.insert(lines.end(), 3, "");
            const char move = moves[c];
            // A match uses one digit for both rows, a substitution two, first file first, and a
            // single event one. Moves "mdis" with the digits of A, B, A, A, B give the lines
            // "AB-A", "|  :" and "A-AB".
            const std::string first = move == 'i' ? "-" : next();
            const std::string second = move == 'm' ? first : move == 'd' ? "-" : next();
            lines[lines.size() - 3] += first;
            lines[lines.size() - 2] += move == 'm' ? '|' : move == 's' ? ':' : ' ';
            lines[lines.size() - 1] += second;
        }
    }
    return segments;
}

TEST_F(ReportFolder, PageDataHoldsEverySegmentsAlignmentAsTheNotesShowIt) {
    const std::vector<fs::path> pairs = {
        GoldenFixtures / "03-rand-009-k3", GoldenFixtures / "07-rand-025-k20",
        CliFixtures / "reader-labels-groups-separators", CliFixtures / "utf8-bom-crlf-display",
        CliFixtures / "code-sort-punctuation-and-case"};
    for (const fs::path& pair : pairs) {
        // The narrow width makes the alignments wrap, and the wide one mostly tests whole lines.
        // The width is also in the folder's name, which keeps the two runs apart.
        for (const char* width : {"4", "80"}) {
            const std::string name = pair.filename().string() + "-" + width;
            const TCliResult result =
                RunReport(pair, {"--show-align", "--width", width, "--bootstrap", "0"}, name);
            ASSERT_EQ(0, result.Status) << name << ": " << result.Err;
            const auto notes = NotesAlignments(result.Out);
            // Two empty lists would be equal, so the Notes must show at least one alignment before
            // the comparison means anything.
            ASSERT_FALSE(notes.empty()) << name;
            EXPECT_EQ(notes, EmbeddedAlignments(ReadText(Folder(name) / "report.html"))) << name;
        }
    }
}

TEST_F(ReportFolder, ZeroOverZeroWritesEverythingButTheKappa) {
    const TCliResult result = RunReport(CliFixtures / "one-code-only-zero-over-zero",
                                        {"--bootstrap-unit", "segment"}, "zero");
    EXPECT_EQ(1, result.Status);
    EXPECT_EQ("Invalid floating point operation.\n", result.Err);
    const json report = json::parse(ReadText(Folder("zero") / "report.json"));
    EXPECT_TRUE(report["kappa"].is_null());
    EXPECT_TRUE(report["kappa_text"].is_null());
    EXPECT_EQ("Invalid floating point operation", report["kappa_undefined_reason"]);
    // The kappa divides by the expected disagreements, so it has no value when they are 0. With n
    // above 0 this is not a matter of missing events: columns were aligned, but no disagreement is
    // expected.
    EXPECT_EQ(0.0, report["expected_disagreements"]);
    EXPECT_GT(report["n"].get<int>(), 0);
    // The interval keeps its object and says why it has no limits, so a reader can tell this case
    // from a run without a bootstrap.
    EXPECT_TRUE(report["ci"]["low"].is_null());
    EXPECT_EQ("the kappa is 0/0", report["ci"]["reason"]);
    for (const char* file : {"codes.csv", "segments.csv", "matrix.csv", "report.html"})
        EXPECT_TRUE(fs::exists(Folder("zero") / file)) << file;
    EXPECT_NE(std::string::npos, ReadText(Folder("zero") / "report.html").find("undefined"));
}

TEST_F(ReportFolder, RejectedPairWritesNothingAndAnUnwritableFolderIsStatusTwo) {
    const TCliResult rejected = RunReport(CliFixtures / "codes-do-not-match", {}, "rejected");
    EXPECT_EQ(1, rejected.Status);
    EXPECT_FALSE(fs::exists(Folder("rejected")));

    // A plain file stands where the folder should go. Creating the folder then fails for every
    // user, whereas a folder without write permission would not stop a superuser.
    std::ofstream(Folder("a file")) << "not a folder";
    const TCliResult unwritable = RunExamples({}, Folder("a file"));
    EXPECT_EQ(2, unwritable.Status);
    // The message must begin with the path that failed. Status 2 sets this failure apart from the
    // rejected pair above, which ends with 1.
    EXPECT_EQ(0u,
              unwritable.Err.rfind("Cannot create folder \"" + Folder("a file").string() + "\"", 0))
        << unwritable.Err;
    EXPECT_NE(std::string::npos, unwritable.Out.find("Kappa = 0.74")) << "the Notes still come";
}

} // namespace
} // namespace varnik
