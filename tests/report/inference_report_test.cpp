// What a methods reviewer checks in the report folder: that p_e, SE and the converged kappa
// follow from matrix.csv by the rules docs/report-format.md writes down (computed here from
// those rules alone, not with the program's fit); that every interval carries the caveats a
// reader needs; that a seed of 2^63 survives a JavaScript reader; and that a handful of
// bootstrap replicates is refused.

#include "core/agreement/Bootstrap.h"
#include "tests/support/CliRun.h"
#include "tests/support/DocumentedFigures.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace varnik {
namespace {

const fs::path CliFixtures = VARNIK_CLI_FIXTURE_DIR;
const fs::path Examples = VARNIK_EXAMPLES_DIR;

using testing_support::ReadText;
using testing_support::RunCliCaptured;
using testing_support::TCliResult;

// Keeps a test's runs in subfolders of root_. SetUp starts from an empty folder, Report fills it
// run by run, and TearDown reads the reports before it deletes them.
class InferenceReport : public ::testing::Test {
protected:
    // The test's name and the process id together keep tests that run side by side in separate
    // processes out of each other's folders.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / (std::string("varnik-inference-") + info->name() + "-" +
                                             std::to_string(::getpid()));
        // A process id can come round again, so what an interrupted run left under the same name
        // is cleared first.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        // Has to come before the deletion, since it reads the reports of all the test's runs.
        testing_support::ExpectReportsMatchSchema(root_);
        fs::remove_all(root_);
    }

    // varnik-cli with args on file1 and file2, the report into root/name; report.json.
    json Report(std::vector<std::string> args, const fs::path& file1, const fs::path& file2,
                const std::string& name, TCliResult* result = nullptr) const {
        // The options go before the two files, so callers pass just the options that matter to
        // them.
        args.insert(args.end(),
                    {"--report-dir", (root_ / name).string(), file1.string(), file2.string()});
        const TCliResult run = RunCliCaptured(args);
        // For callers that want the status or the error text; the others leave the pointer null.
        if (result)
            *result = run;
        const fs::path file = root_ / name / "report.json";
        // A run that wrote no report gives a null json and not a failure here, so a caller can
        // skip inputs the program rejects by testing is_null().
        return fs::exists(file) ? json::parse(ReadText(file)) : json();
    }

    fs::path root_;
};

// ----- the documented rules, from matrix.csv --------------------------------------------------

using TTable = std::vector<std::vector<double>>;

// Splits one CSV line with quoting. The line "a,""b""",2 gives the fields a,"b" and 2: the comma
// inside the quotes is kept, a doubled quote becomes one, and the quotes around the field are
// dropped.
std::vector<std::string> CsvRow(const std::string& line) {
    // Starts with one empty field, so an empty line gives one field and a comma at the end gives
    // an empty last one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Tested before the single quote, since otherwise a doubled quote would close and reopen
        // the field and be lost. The extra step of i passes over its second half.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else if (c != '\r') {
            // A carriage return is dropped, so lines ending in CRLF read the same as those ending
            // in LF.
            fields.back() += c;
        }
    }
    return fields;
}

// Returns the bare numbers in the file's own order, nil first, for rules that need no code names.
// A cell that is not a number makes std::stod throw.
TTable ReadMatrixCsv(const fs::path& file) {
    std::istringstream lines(ReadText(file));
    std::string line;
    std::getline(lines, line); // the header
    TTable table;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = CsvRow(line);
        std::vector<double> row;
        // Field 0 is the name of the row's code and is left out.
        for (std::size_t f = 1; f < fields.size(); ++f)
            row.push_back(std::stod(fields[f]));
        table.push_back(row);
    }
    return table;
}

TEST_F(InferenceReport, PeSeAndTheConvergedKappaFollowFromMatrixCsvByTheDocumentedRules) {
    std::vector<std::pair<fs::path, fs::path>> pairs{
        {Examples / "observer1.qvf", Examples / "observer2.qvf"}};
    // The order of a directory iteration is unspecified, so "pair3" may be another fixture on
    // another machine; the trace below therefore names the input file.
    for (const auto& entry : fs::directory_iterator(CliFixtures)) {
        if (fs::exists(entry.path() / "file1.qvf") && fs::exists(entry.path() / "file2.qvf"))
            pairs.emplace_back(entry.path() / "file1.qvf", entry.path() / "file2.qvf");
    }
    int checked = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::string name = "pair" + std::to_string(i);
        // Bootstrap and null are off because the figures checked here do not depend on them.
        const json report =
            Report({"--bootstrap", "0", "--null", "0"}, pairs[i].first, pairs[i].second, name);
        // The null report has to be tested first: operator[] on a const null json throws.
        if (report.is_null() || report["kappa"].is_null())
            continue; // rejected, or 0/0
        SCOPED_TRACE(pairs[i].first.string());
        const TTable o = ReadMatrixCsv(root_ / name / "matrix.csv");
        // The two numbers must be those behind the report's kappa line, because the iteration
        // count is compared for equality and any other stopping point would shift SE beyond the
        // tolerance.
        const documented::TFit fit = documented::Fit(o, 0.01, 22);
        EXPECT_EQ(fit.Iterations, report["iterations"]);
        EXPECT_NEAR(fit.Se, report["expected_disagreements"].get<double>(), 1e-9);
        EXPECT_NEAR(fit.Pe, report["p_e"].get<double>(), 1e-12);
        EXPECT_NEAR(1.0 - fit.So / fit.Se, report["kappa"].get<double>(), 1e-12);
        // The same kappa by the other route, through the proportions. With p_o = 0.8 and p_e = 0.5
        // it is 0.3/0.5 = 0.6, just as 1 - 0.2/0.5 is.
        EXPECT_NEAR((report["p_o"].get<double>() - fit.Pe) / (1.0 - fit.Pe),
                    report["kappa"].get<double>(), 1e-12);

        // The first number grows with the table's total, so a large table is held to the same
        // relative closeness as a small one.
        const documented::TFit converged = documented::Fit(o, 1e-12 * documented::Total(o), 20000);
        EXPECT_EQ(converged.Iterations, report["iterations_converged"]);
        EXPECT_NEAR(converged.Se, report["expected_disagreements_converged"].get<double>(), 1e-9);
        EXPECT_NEAR(1.0 - converged.So / converged.Se, report["kappa_converged"].get<double>(),
                    1e-12);
        ++checked;
    }
    // Rejected and undefined pairs are skipped above, so this keeps the test from passing with
    // hardly anything compared.
    EXPECT_GE(checked, 5);
}

// ----- the jackknife standard error, from the documented definition --------------------------

// A timed study of three sessions with both codes in each, so that a session's own table and
// the study's share their codes (named, since a session may meet them in another order).
const char* const JackknifeStudy =
    "session,observer,onset,code\n"
    "s1,a,1,A\ns1,a,3,B\ns1,a,5,A\ns1,b,1.2,A\ns1,b,3.1,B\ns1,b,5,B\n"
    "s2,a,1,B\ns2,a,2,A\ns2,a,4,B\ns2,b,1,B\ns2,b,2.2,A\ns2,b,4.1,A\n"
    "s3,a,1,A\ns3,a,2,B\ns3,a,3,A\ns3,a,4,B\ns3,b,1,A\ns3,b,2,B\n"
    "s3,b,3.2,A\n";

// The study's lines of one session, under the study's header.
std::string SessionAlone(const std::string& session) {
    std::istringstream lines(JackknifeStudy);
    std::string line, own = "session,observer,onset,code\n";
    // Reads past the study's header, which is already in own.
    std::getline(lines, line);
    // The comma is part of the prefix so that "s1" would not also take the lines of "s10".
    while (std::getline(lines, line))
        if (line.rfind(session + ",", 0) == 0)
            own += line + "\n";
    return own;
}

// matrix.csv with its codes in the order given (nil first), whatever order the file has.
TTable ReadNamedMatrix(const fs::path& file, const std::vector<std::string>& codes) {
    // Puts the cells where codes says they belong, so that tables from different runs can be added
    // and compared cell by cell.
    std::istringstream lines(ReadText(file));
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = CsvRow(line);
    // For a name that is not in codes this gives codes.size(), and the at() below then throws, so
    // an unexpected code cannot be dropped unnoticed.
    const auto indexOf = [&codes](const std::string& name) {
        return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), name) -
                                        codes.begin());
    };
    // A code the file does not have keeps a row and a column of zeros, so the size is the same for
    // all units.
    TTable table(codes.size(), std::vector<double>(codes.size(), 0.0));
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = CsvRow(line);
        for (std::size_t f = 1; f < fields.size(); ++f)
            table.at(indexOf(fields[0])).at(indexOf(header[f])) += std::stod(fields[f]);
    }
    return table;
}

// The units' tables summed.
TTable SummedTables(const std::vector<TTable>& units) {
    // Takes the size from the first table, so units must not be empty and its tables must share
    // one size and one order of codes.
    TTable total(units.front().size(), std::vector<double>(units.front().size(), 0.0));
    for (const TTable& t : units)
        for (std::size_t a = 0; a < t.size(); ++a)
            for (std::size_t b = 0; b < t.size(); ++b)
                total[a][b] += t[a][b];
    return total;
}

// Each unit left out in turn and the rest refitted as the kappa line fits.
std::vector<double> LeaveOneOutKappas(const std::vector<TTable>& units) {
    // A unit is left out by subtracting its table from the total, which works because the units
    // are aligned separately and their tables simply add up.
    const TTable total = SummedTables(units);
    std::vector<double> kappas;
    for (const TTable& left : units) {
        // A fresh copy for each turn; otherwise the units already left out would stay out.
        TTable rest = total;
        for (std::size_t a = 0; a < rest.size(); ++a)
            for (std::size_t b = 0; b < rest.size(); ++b)
                rest[a][b] -= left[a][b];
        // Refitted and not derived from the full fit, since the expected table changes with the
        // margins. The numbers are those used for the report's kappa line.
        const documented::TFit fit = documented::Fit(rest, 0.01, 22);
        kappas.push_back(1.0 - fit.So / fit.Se);
    }
    return kappas;
}

// SE = sqrt((n - 1) / n * sum of (k_i - mean)^2).
double JackknifeStandardError(const std::vector<double>& kappas) {
    // Example: 0.5, 0.6 and 0.7 have mean 0.6 and squares 0.02, so the result is sqrt(2/3 * 0.02),
    // about 0.115. A single value would give 0, which says nothing about spread; the report has
    // null there.
    const double n = static_cast<double>(kappas.size());
    double mean = 0.0, squares = 0.0;
    for (const double kappa : kappas)
        mean += kappa / n;
    for (const double kappa : kappas)
        squares += (kappa - mean) * (kappa - mean);
    return std::sqrt((n - 1.0) / n * squares);
}

TEST_F(InferenceReport, TheKappaStandardErrorIsTheJackknifeOverSessionsAsDocumented) {
    const fs::path study = root_ / "study.csv";
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the program opens it.
    std::ofstream(study) << JackknifeStudy;
    // Separate from the fixture's Report, which appends two event files, while a timed study is
    // one CSV.
    const auto timed = [this](const fs::path& csv, const std::string& name) {
        const TCliResult run = RunCliCaptured({"timed", csv.string(), "--bootstrap", "0", "--null",
                                               "0", "--report-dir", (root_ / name).string()});
        EXPECT_EQ(run.Status, 0) << run.Err;
        return json::parse(ReadText(root_ / name / "report.json"));
    };
    const json report = timed(study, "whole");
    const std::vector<std::string> codes{"-", "A", "B"};
    // Each session's table from a study of that session alone (a session is aligned whole).
    std::vector<TTable> sessions;
    // The three runs serve two ends: they supply the units' tables for the leave-one-out fits, and
    // they show that one session alone has no standard error but a reason for it.
    for (const std::string session : {"s1", "s2", "s3"}) {
        const fs::path csv = root_ / (session + ".csv");
        std::ofstream(csv) << SessionAlone(session);
        const json alone = timed(csv, session);
        EXPECT_TRUE(alone["kappa_standard_error"].is_null());
        EXPECT_EQ(alone["kappa_standard_error_reason"], "fewer than 2 units");
        sessions.push_back(ReadNamedMatrix(root_ / session / "matrix.csv", codes));
    }
    // The ground for the comparison that follows: only if the sessions' tables add up to the
    // study's does subtracting one amount to leaving that session out.
    ASSERT_EQ(SummedTables(sessions), ReadNamedMatrix(root_ / "whole" / "matrix.csv", codes));
    EXPECT_NEAR(JackknifeStandardError(LeaveOneOutKappas(sessions)),
                report["kappa_standard_error"].get<double>(), 1e-12);
    EXPECT_TRUE(report["kappa_standard_error_reason"].is_null());
    EXPECT_EQ(report["kappa_standard_error_units"], json({{"unit", "session"}, {"count", 3}}));
    // The page shows it beside the kappa, with a point whatever the locale.
    std::ostringstream shown;
    // The expected text is built with the classic locale and three fixed decimals, in the words of
    // the page.
    shown.imbue(std::locale::classic());
    shown << "jackknife standard error " << std::fixed << std::setprecision(3)
          << report["kappa_standard_error"].get<double>() << " over 3 sessions";
    EXPECT_NE(ReadText(root_ / "whole" / "report.html").find(shown.str()), std::string::npos);
}

// ----- the jackknife-t interval, from the documented definition ------------------------------

// Student's t quantiles at (1 + C) / 2 by degrees of freedom: for 2, C sqrt(2 / (1 - C^2));
// for 4, values checked against a numerical integration of the density.
double TableT(double level, int df) {
    // Comparing doubles for equality works here because the callers pass the same literals, 0.95
    // and 0.9. Check by the formula: 0.95 * sqrt(2 / 0.0975) = 4.3027.
    if (level == 0.95 && df == 2)
        return 4.302652729749463;
    if (level == 0.9 && df == 2)
        return 2.9199855803537265;
    if (level == 0.95 && df == 4)
        return 2.7764451051977987;
    if (level == 0.9 && df == 4)
        return 2.1318467863266499;
    ADD_FAILURE() << "no table value for " << level << ", " << df;
    // Besides the recorded failure, NaN makes the comparisons of the bounds fail too, so no
    // interval can match by chance.
    return NAN;
}

// ci.low and ci.high are kappa -+ t(n - 1) * SE (the upper bound at most 1), with SE from the
// units' leave-one-out fits and t read from a table; the interval says it is the jackknife-t
// and draws nothing.
void ExpectJackknifeT(const json& report, const std::vector<TTable>& units, double level) {
    const json& ci = report["ci"];
    // One degree of freedom fewer than units: 3 sessions use the row for 2, and 5 sessions the row
    // for 4.
    const double half = TableT(level, static_cast<int>(units.size()) - 1) *
                        JackknifeStandardError(LeaveOneOutKappas(units));
    const double kappa = report["kappa"].get<double>();
    EXPECT_EQ(ci["method"], "jackknife-t");
    EXPECT_EQ(ci["level"], level);
    // The callers leave the bootstrap at its default for these runs, so the 0 shows that the
    // number of units decided the method and that nothing was resampled.
    EXPECT_EQ(ci["replicates"], 0);
    EXPECT_EQ(ci["units"], units.size());
    EXPECT_NEAR(kappa - half, ci["low"].get<double>(), 1e-12);
    // The cap is on this side alone: kappa 0.8 with a half width of 0.3 gives 0.5 to 1, while the
    // low bound stays as computed.
    EXPECT_NEAR(std::min(1.0, kappa + half), ci["high"].get<double>(), 1e-12);
    // Fatal because the first caveat is read next.
    ASSERT_EQ(ci["caveats"].size(), 1u) << ci.dump();
    EXPECT_NE(ci["caveats"][0].get<std::string>().find("the interval is the jackknife-t, which "
                                                       "covered"),
              std::string::npos);
}

TEST_F(InferenceReport, ATimedStudyOfFewSessionsHasTheJackknifeTInterval) {
    const std::vector<std::string> codes{"-", "A", "B"};
    std::vector<TTable> sessions;
    // One run per session, to get its table from a study that holds nothing else.
    for (const std::string session : {"s1", "s2", "s3"}) {
        std::ofstream(root_ / (session + ".csv")) << SessionAlone(session);
        const TCliResult run =
            RunCliCaptured({"timed", (root_ / (session + ".csv")).string(), "--null", "0",
                            "--report-dir", (root_ / session).string()});
        ASSERT_EQ(run.Status, 0) << run.Err;
        sessions.push_back(ReadNamedMatrix(root_ / session / "matrix.csv", codes));
    }
    std::ofstream(root_ / "study.csv") << JackknifeStudy;
    // The second level changes the t value but not the standard error, so a width that ignored
    // --confidence would fail here.
    for (const double level : {0.95, 0.9}) {
        // Gives "whole95" and "whole90", so the second run does not write over the first.
        const std::string name = "whole" + std::to_string(static_cast<int>(level * 100));
        const TCliResult run = RunCliCaptured({"timed", (root_ / "study.csv").string(), "--null",
                                               "0", "--confidence", level == 0.9 ? "0.9" : "0.95",
                                               "--report-dir", (root_ / name).string()});
        ASSERT_EQ(run.Status, 0) << run.Err;
        // The same session tables serve both levels, because the confidence does not touch the
        // alignment.
        ExpectJackknifeT(json::parse(ReadText(root_ / name / "report.json")), sessions, level);
    }
}

// Five sessions of one segment each, observer 2 differing here and there.
constexpr std::array<std::pair<const char*, const char*>, 5> FewSessions{{
    {"A B A A B", "A B A B B"},
    {"B B A", "B A A"},
    {"A A B B A B", "A A B B A B"},
    {"B A B", "B A A B"},
    {"A B B A", "A B A"},
}};

TEST_F(InferenceReport, APairOfFewSessionsHasTheJackknifeTInterval) {
    const std::vector<std::string> codes{"-", "A", "B"};
    // Writes an event file that starts with the line declaring the codes and returns its path, so
    // that a call can stand directly as an argument of Report.
    const auto write = [this](const std::string& name, const std::string& events) {
        std::ofstream(root_ / name) << "Event A B ;\n" << events;
        return root_ / name;
    };
    std::string first, second;
    std::vector<TTable> sessions;
    for (std::size_t s = 0; s < FewSessions.size(); ++s) {
        // The slash ends the session, so the lines can be joined into one file and still be read
        // as five sessions.
        const std::string line1 = std::string(FewSessions[s].first) + " /\n";
        const std::string line2 = std::string(FewSessions[s].second) + " /\n";
        first += line1;
        second += line2;
        const std::string name = "session" + std::to_string(s);
        // The returned report is not needed; the run is there for the matrix.csv it leaves in the
        // session's folder.
        Report({"--bootstrap", "100", "--null", "0"}, write(name + "-1.qvf", line1),
               write(name + "-2.qvf", line2), name);
        sessions.push_back(ReadNamedMatrix(root_ / name / "matrix.csv", codes));
    }
    // The whole files hold the same lines as the single ones, in the same order, under one
    // declaration of the codes.
    const fs::path file1 = write("1.qvf", first);
    const fs::path file2 = write("2.qvf", second);
    for (const double level : {0.95, 0.9}) {
        const std::string name = "whole" + std::to_string(static_cast<int>(level * 100));
        // No --bootstrap here: the program has to choose the jackknife-t by itself for five
        // sessions.
        const json report = Report({"--null", "0", "--confidence", level == 0.9 ? "0.9" : "0.95"},
                                   file1, file2, name);
        // Shows that joining the sessions changed no alignment, without which the leave-one-out
        // tables would not be those of the whole study.
        ASSERT_EQ(SummedTables(sessions), ReadNamedMatrix(root_ / name / "matrix.csv", codes));
        ExpectJackknifeT(report, sessions, level);
    }
}

// ----- the interval's caveats ----------------------------------------------------------------

TEST_F(InferenceReport, EveryIntervalSaysWhatItAssumesAndHowCoarseItIs) {
    // One run and what its ci must say: a Reason means that no interval is defined, and the count
    // keeps a caveat that was not expected from going unnoticed.
    struct TCase {
        const char* Name;
        fs::path Folder; // empty: the examples
        std::vector<std::string> Args;
        const char* Unit;
        const char* Reason;  // "" when defined
        const char* Caveat;  // a caveat that must be there ("" none)
        std::size_t Caveats; // how many
    };
    const std::vector<TCase> cases{
        // 3 sessions, the default unit: defined, but coarse.
        {"examples", {}, {"--bootstrap", "200"}, "session", "", "only 3 sessions", 1},
        // Segments: the independence assumption, and coarse (8 segment pairs).
        {"segments",
         {},
         {"--bootstrap", "200", "--bootstrap-unit", "segment"},
         "segment",
         "",
         "segments drawn as independent units",
         2},
        // One session: no session interval, and the way out named with its assumption.
        {"one session",
         CliFixtures / "kappa-worked-example",
         {"--bootstrap", "200"},
         "session",
         "fewer than 2 sessions; --bootstrap-unit segment gives an interval that assumes the "
         "segments independent of each other",
         "",
         0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path file1 =
            c.Folder.empty() ? Examples / "observer1.qvf" : c.Folder / "file1.qvf";
        const fs::path file2 =
            c.Folder.empty() ? Examples / "observer2.qvf" : c.Folder / "file2.qvf";
        // The ci is copied out of the temporary report before that is destroyed.
        const json ci = Report(c.Args, file1, file2, c.Name)["ci"];
        EXPECT_EQ(c.Unit, ci["unit"]);
        // Tests the first character, so an empty Reason means that the report's reason has to be
        // null and not an empty string.
        if (*c.Reason)
            EXPECT_EQ(c.Reason, ci["reason"]);
        else
            EXPECT_TRUE(ci["reason"].is_null());
        ASSERT_EQ(c.Caveats, ci["caveats"].size()) << ci["caveats"].dump();
        if (*c.Caveat) {
            bool found = false;
            // Looks for a part of a caveat in any position, since the order of the caveats is not
            // fixed here.
            for (const json& caveat : ci["caveats"])
                found = found || caveat.get<std::string>().find(c.Caveat) != std::string::npos;
            EXPECT_TRUE(found) << ci["caveats"].dump();
            // The page has to carry the same words as report.json. They can be searched for as
            // they are because they hold no character that HTML escapes.
            const std::string page = ReadText(root_ / c.Name / "report.html");
            EXPECT_NE(std::string::npos, page.find(c.Caveat));
        }
    }
}

TEST_F(InferenceReport, ReplicatesLeftOutAreCountedBesideTheInterval) {
    // One code agreed on throughout, but for one segment: many session replicates are 0/0.
    // As many sessions as the bootstrap needs to be the interval.
    const fs::path folder = root_ / "pair";
    fs::create_directories(folder);
    // Both files declare A and B, although B occurs once in all the sessions.
    std::string first = "Event A B ;\n";
    std::string second = first;
    // Session 0 alone has the B. A replicate that does not draw it holds nothing but agreed A's,
    // so its kappa is 0/0. With 40 sessions that happens with a chance of 0.975 to the 40th, about
    // 0.36, or some 73 of 200 replicates.
    for (std::size_t s = 0; s < FewUnits; ++s) {
        first += s == 0 ? "A B ;\nA /\n" : "A A ;\nA /\n";
        second += s == 0 ? "A A ;\nA /\n" : "A A ;\nA /\n";
    }
    std::FILE* out1 = std::fopen((folder / "1.qvf").c_str(), "wb");
    std::FILE* out2 = std::fopen((folder / "2.qvf").c_str(), "wb");
    std::fputs(first.c_str(), out1);
    std::fputs(second.c_str(), out2);
    // Closing writes out what is still buffered, so both files are complete before the run.
    std::fclose(out1);
    std::fclose(out2);
    const json ci =
        Report({"--bootstrap", "200"}, folder / "1.qvf", folder / "2.qvf", "left")["ci"];
    EXPECT_EQ(ci["method"], "percentile bootstrap"); // from 40 sessions on
    // Needed for the test to mean anything: with no replicate left out there would be no such
    // caveat to look for.
    ASSERT_GT(ci["undefined"].get<int>(), 0) << ci.dump();
    // If 73 were undefined, this would read "conditional on the 127 replicates with a defined
    // kappa; 73 left out". The two numbers have to add up to the 200 asked for.
    const std::string expected = "conditional on the " +
                                 std::to_string(200 - ci["undefined"].get<int>()) +
                                 " replicates with a defined kappa; " +
                                 std::to_string(ci["undefined"].get<int>()) + " left out";
    bool found = false;
    // Compared as a whole and not by a part, so both numbers have to be right.
    for (const json& caveat : ci["caveats"])
        found = found || caveat == expected;
    EXPECT_TRUE(found) << ci["caveats"].dump();
}

// ----- seeds and replicates ------------------------------------------------------------------

TEST_F(InferenceReport, ASeedOf2To63SurvivesJavaScriptAndComesBack) {
    // Kept as text throughout, so the test itself never puts it through a number type.
    const std::string seed = "9223372036854775808"; // 2^63, beyond a double's 2^53
    const fs::path file1 = Examples / "observer1.qvf";
    const fs::path file2 = Examples / "observer2.qvf";
    Report({"--bootstrap", "100", "--seed", seed}, file1, file2, "first");
    // From here to the end of the test the name json means this path and no longer the JSON type.
    const fs::path json = root_ / "first" / "report.json";
    // JSON.parse, then the seed as the reader got it, and the number as a double gives it.
    const fs::path answer = root_ / "node.txt";
    // The script holds single quotes only, because the shell command wraps it in double ones. With
    // node -e the first argument after the script is process.argv[1], here the report's path.
    const std::string script =
        "const r = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'));"
        "console.log(BigInt(r.ci.seed_text).toString());"
        "console.log(BigInt(r.null.seed_text).toString());"
        "console.log(r.ci.seed === 9223372036854775807 ? 'number rounded' : 'number exact');";
    const std::string command =
        "node -e \"" + script + "\" " + json.string() + " > " + answer.string() + " 2>&1";
    // Needs node on the PATH. Its error output goes to the same file as its answer, so a failure
    // shows why.
    ASSERT_EQ(0, std::system(command.c_str())) << ReadText(answer);
    std::istringstream lines(ReadText(answer));
    std::string ci, null, number;
    // The lines come in the order in which the script prints them: the interval's seed, the null's
    // seed, the verdict on the plain number.
    std::getline(lines, ci);
    std::getline(lines, null);
    std::getline(lines, number);
    EXPECT_EQ(seed, ci);
    EXPECT_EQ(seed, null);
    // Why the text is there: the plain number is 2^63 - 1 to a double as much as it is 2^63.
    EXPECT_EQ("number rounded", number);

    // Back: the seed as JavaScript read it gives the same report.
    Report({"--bootstrap", "100", "--seed", ci}, file1, file2, "again");
    // Compares the files as text, so nothing in report.json may depend on the folder it is written
    // to, which differs between the two runs.
    EXPECT_EQ(ReadText(json), ReadText(root_ / "again" / "report.json"));
}

// Checks exit statuses and an error text and writes no report folder, so it needs no fixture.
TEST(InferenceOptions, AHandfulOfReplicatesIsRefusedAndTheNullCanBeTurnedOff) {
    const std::string a = (Examples / "observer1.qvf").string();
    const std::string b = (Examples / "observer2.qvf").string();
    struct TCase {
        std::vector<std::string> Args;
        int Status;
    };
    // For the bootstrap 0 means off, 1 to 99 are refused with status 2, and 100 is the first
    // number accepted; 1, 99 and 100 test both ends of the refused range. For the null 0 means off
    // too, while a negative number or a word is refused.
    const std::vector<TCase> cases{
        {{"--bootstrap", "1", a, b}, 2},   {{"--bootstrap", "99", a, b}, 2},
        {{"--bootstrap", "100", a, b}, 0}, {{"--bootstrap", "0", a, b}, 0},
        {{"--null", "0", a, b}, 0},        {{"--null", "-1", a, b}, 2},
        {{"--null", "many", a, b}, 2},
    };
    for (const TCase& c : cases) {
        const TCliResult result = RunCliCaptured(c.Args);
        EXPECT_EQ(c.Status, result.Status) << c.Args[0] << " " << c.Args[1] << ": " << result.Err;
    }
    // The message has to name the limit and not merely refuse.
    EXPECT_NE(std::string::npos,
              RunCliCaptured({"--bootstrap", "5", a, b}).Err.find("at least 100"));
}

TEST_F(InferenceReport, TheNullIsOffWithZeroReplicatesAndNamedWhenOn) {
    const fs::path file1 = Examples / "observer1.qvf";
    const fs::path file2 = Examples / "observer2.qvf";
    EXPECT_TRUE(Report({"--null", "0"}, file1, file2, "off")["null"].is_null());
    // The number of replicates and the seed differ from each other and return in the report below,
    // so a mix-up between the two would show.
    const json report = Report({"--null", "300", "--seed", "7"}, file1, file2, "on");
    const json null = report["null"];
    EXPECT_EQ(300, null["replicates"]);
    EXPECT_EQ(7, null["seed"]);
    EXPECT_EQ("segment", null["partners"]);
    EXPECT_EQ("permutation", null["p_value_form"]);
    const double kappa = report["kappa"];
    const double mean = null["mean"];
    // Rescaled so that the null's mean becomes 0 and full agreement stays 1: kappa 0.8 over a mean
    // of 0.2 gives 0.6/0.8 = 0.75.
    EXPECT_NEAR((kappa - mean) / (1.0 - mean), null["kappa_rescaled_to_null"].get<double>(), 1e-15);
    // The observed arrangement counts as one more, above and below the line: 2 of 300 at or above
    // give 3/301, about 0.01. The smallest possible value is therefore 1/301 and never 0.
    EXPECT_EQ((1.0 + null["at_or_above"].get<int>()) / 301.0, null["p_value"].get<double>());
    // The same figures have to reach the reader of the page, so their labels are searched for
    // there.
    const std::string page = ReadText(root_ / "on" / "report.html");
    EXPECT_NE(std::string::npos, page.find("Kappa rescaled to the null"));
    EXPECT_NE(std::string::npos, page.find("replicates at or above)"));
    EXPECT_NE(std::string::npos, page.find("Kappa of the converged fit"));
}

} // namespace
} // namespace varnik
