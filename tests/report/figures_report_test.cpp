// The figures that explain the kappa, rebuilt from report.json's own matrix and SE by the
// definitions of docs/report-format.md ("What explains the kappa"), written again here: for a
// pair of event files and for a timed study.

#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace varnik {
namespace {

// Both folders reach the test as macros set by the build; the source does not compile without
// them.
const fs::path Examples = VARNIK_EXAMPLES_DIR;
const fs::path Timed = VARNIK_TIMED_FIXTURE_DIR;

using testing_support::ReadText;
using testing_support::RunCliCaptured;

// Gives a test its own temporary folder. GoogleTest builds a fresh fixture object for each test,
// so a run name such as "pair" can be used in several tests without one finding the reports of
// another.
class FiguresReport : public ::testing::Test {
protected:
    // Checks the schema of the reports the test left under root_, so a test need not ask for it.
    // GoogleTest calls this before it destroys the fixture's members, while folder_ is still
    // alive.
    void TearDown() override { testing_support::ExpectReportsMatchSchema(root_); }

    // Runs the program with its report in root_/name and returns the parsed report.json. The
    // arguments are taken by value because two are appended. The status check is an EXPECT since a
    // fatal assertion needs a void function; after a failed run the parse is still tried, and it
    // throws on text that is not JSON.
    json Report(std::vector<std::string> args, const std::string& name) const {
        args.insert(args.end(), {"--report-dir", (root_ / name).string()});
        const auto run = RunCliCaptured(args);
        EXPECT_EQ(0, run.Status) << run.Err;
        return json::parse(ReadText(root_ / name / "report.json"));
    }

    // Declared before root_ because members are initialised in the order of declaration and root_
    // reads folder_.Path.
    testing_support::TTemporaryFolder folder_{"varnik-figures-"};
    const fs::path root_ = folder_.Path;
};

// Fixed notation keeps trailing zeros, so 0.5 at two digits is "0.50". The classic locale keeps
// the decimal point even while a test has another locale set.
std::string Decimals(double value, int digits) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(digits) << value;
    return text.str();
}

std::string ThreeDecimals(double value) {
    return Decimals(value, 3);
}

std::string TwoDecimals(double value) {
    return Decimals(value, 2);
}

// An empty part is found in any text, so a caller has to pass something that can be absent.
bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every scan point's interval is the one a run at that tolerance alone draws (the same seed,
// so the same resampled sessions); the page draws them as a band around the curve.
TEST_F(FiguresReport, ScanIntervalsAreTheIntervalsAtEachTolerance) {
    const std::string example = (Timed / "worked-example.csv").string();
    // Seed and replicate count are repeated in the single runs below; a difference in either would
    // give other intervals. The null is off because nothing here reads it.
    const json scan = Report({"timed", example, "--tolerance-scan", "0.5,1,2", "--bootstrap", "300",
                              "--seed", "9", "--null", "0"},
                             "scan");
    const json& points = scan["tolerance_scan"];
    ASSERT_EQ(3u, points.size());
    for (const json& point : points) {
        const double tolerance = point["tolerance_seconds"].get<double>();
        SCOPED_TRACE(tolerance);
        // Turns the number back into the option's text, 0.5 into "0.5" and 1 into "1", with a
        // point whatever the global locale.
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << tolerance;
        const json alone = Report({"timed", example, "--tolerance", text.str(), "--bootstrap",
                                   "300", "--seed", "9", "--null", "0"},
                                  "alone-" + std::to_string(static_cast<int>(tolerance * 10)));
        // Compares the whole ci object as JSON, so the bounds have to be equal to the last bit and
        // the method, units and caveats equal too.
        EXPECT_EQ(alone["ci"], point["ci"]);
        EXPECT_EQ(alone["kappa"], point["kappa"]);
    }
    const std::string page = ReadText(root_ / "scan" / "report.html");
    // The band is one polygon that runs along the upper bounds and back along the lower ones.
    const std::size_t band = page.find("<polygon class=\"band\"");
    ASSERT_NE(std::string::npos, band);
    // The 8 is the length of points=" and moves the position to the first coordinate. The search
    // starts at the band, so the attribute of an earlier element is not taken.
    const std::size_t pointsAt = page.find("points=\"", band) + 8;
    const std::string corners = page.substr(pointsAt, page.find('"', pointsAt) - pointsAt);
    // A corner is written as "x,y" and holds one comma, so counting commas counts corners.
    EXPECT_EQ(6, std::count(corners.begin(), corners.end(), ',')) << corners; // 3 up, 3 down
    EXPECT_EQ(std::string::npos, page.find("<script src")); // the page opens from the disk
    // Wider than the script check: the text may not stand anywhere in the page, in a link or an
    // attribute included.
    EXPECT_EQ(std::string::npos, page.find("http://"));

    // Without replicates there is no interval at any point, and so nothing to draw a band from.
    const json off =
        Report({"timed", example, "--tolerance-scan", "1,2", "--bootstrap", "0"}, "off");
    // The key has to be there with the value null; operator[] on a const json may not be used for
    // a key that is absent.
    for (const json& point : off["tolerance_scan"])
        EXPECT_TRUE(point["ci"].is_null());
    EXPECT_EQ(std::string::npos,
              ReadText(root_ / "off" / "report.html").find("<polygon class=\"band\""));
}

// A study's rows carry each pair's kappa maximum and paired agreement as its report.json has
// them; the pooled row has its own.
TEST_F(FiguresReport, BatchRowsCarryTheContextOfEachPair) {
    const fs::path table = root_ / "table.json";
    const auto run =
        RunCliCaptured({"batch", "--manifest",
                        (fs::path(VARNIK_BATCH_FIXTURE_DIR) / "study" / "manifest.csv").string(),
                        "--bootstrap", "100", "--null", "0", "--report-dir",
                        (root_ / "study").string(), "--out", table.string()});
    const json rows = json::parse(ReadText(table));
    // Counts the rows really compared, so a table with no "ok" row cannot pass by skipping
    // everything.
    int checked = 0;
    for (const json& row : rows) {
        // The pooled row has no single pair's report to be compared with, so it is held to the
        // rule that no kappa exceeds its maximum.
        if (row["status"] == "pooled") {
            EXPECT_TRUE(row["kappa_maximum"].is_number());
            EXPECT_GE(row["kappa_maximum"].get<double>(), row["kappa"].get<double>());
            continue;
        }
        if (row["status"] != "ok")
            continue;
        // The batch puts a pair's report in a subfolder named after the id in its row, which is
        // how a row finds its report.
        const json report =
            json::parse(ReadText(root_ / "study" / row["id"].get<std::string>() / "report.json"));
        // Both sides are compared as JSON values, so a null in the report has to be a null in the
        // row as well.
        EXPECT_EQ(report["kappa_context"]["kappa_maximum"], row["kappa_maximum"]);
        EXPECT_EQ(report["kappa_context"]["paired_agreement"], row["paired_agreement"]);
        ++checked;
    }
    EXPECT_GE(checked, 2) << run.Err;
    // The pooled row has to be the last one; the index page is then searched for its maximum at
    // three decimals, with the apostrophe as the HTML escape the page uses.
    const json pooled = rows.back();
    ASSERT_EQ("pooled", pooled["status"]);
    EXPECT_TRUE(Holds(ReadText(root_ / "study" / "index.html"),
                      "<b>" + ThreeDecimals(pooled["kappa_maximum"].get<double>()) +
                          "</b><span>kappa&#39;s maximum given the margins"));
}

// D_max, kappa_max, the events, P, the proportion paired and the paired agreement of O and SE.
void ExpectContextOfMatrix(const json& report) {
    // Index 0 stands for nil, the side of a column where one observer has no event. Example: rows
    // {0,1,0}, {1,3,1}, {0,0,2} give r = 1, 5, 2, c = 1, 4, 3 and n = 8.
    const json& counts = report["matrix"]["counts"];
    const std::size_t size = counts.size();
    std::vector<double> r(size, 0.0), c(size, 0.0);
    double n = 0.0, paired = 0.0, agreements = 0.0;
    for (std::size_t a = 0; a < size; ++a) {
        for (std::size_t b = 0; b < size; ++b) {
            const double o = counts[a][b].get<double>();
            r[a] += o;
            c[b] += o;
            n += o;
        }
    }
    // Takes away the columns with nil on either side: 8 - 1 - 1 = 6 in the example. This relies on
    // counts[0][0] being 0, since that cell would be taken away twice.
    paired = n - r[0] - c[0];
    double bound = 0.0;
    // Starts at 1 because nil is no code to agree on. A code can agree at most as often as the
    // observer who used it less: min(5,4) + min(2,3) = 6, against 3 + 2 = 5 real agreements.
    for (std::size_t k = 1; k < size; ++k) {
        bound += std::min(r[k], c[k]);
        agreements += counts[k][k].get<double>();
    }
    // The cap matters when the margins promise more than was paired: rows {0,2}, {2,0} give a
    // bound of 2 though no column is paired, so the maximum is 0.
    const double dMax = std::min(bound, paired);
    // Events of both observers together, 7 + 7 = 14 in the example. A paired column holds two of
    // them, hence the factor 2 in the proportion below: 12/14.
    const double events = (n - r[0]) + (n - c[0]);
    const json& context = report["kappa_context"];
    // Sums and minima of whole counts are exact in a double, so they are compared for equality;
    // the figures that come from a division get a tolerance.
    EXPECT_EQ(dMax, context["agreements_maximum"].get<double>());
    EXPECT_NEAR(1.0 - (n - dMax) / report["expected_disagreements"].get<double>(),
                context["kappa_maximum"].get<double>(), 1e-12);
    // Has to hold because a diagonal cell is never above its row or column sum, so the agreements
    // cannot exceed dMax, and both kappas divide by the same SE.
    EXPECT_GE(context["kappa_maximum"].get<double>(), report["kappa"].get<double>());
    EXPECT_EQ(events, context["events"].get<double>());
    EXPECT_EQ(paired, context["paired_columns"].get<double>());
    EXPECT_NEAR(2.0 * paired / events, context["proportion_paired"].get<double>(), 1e-15);
    // Needs at least one paired column, or the quotient is 0/0.
    EXPECT_NEAR(agreements / paired, context["paired_agreement"].get<double>(), 1e-15);
}

TEST_F(FiguresReport, ContextOfAPairFollowsFromItsMatrix) {
    const json report = Report({(Examples / "observer1.qvf").string(),
                                (Examples / "observer2.qvf").string(), "--null", "0"},
                               "pair");
    ExpectContextOfMatrix(report);
}

TEST_F(FiguresReport, ContextOfATimedStudyFollowsFromItsMatrix) {
    const json report =
        Report({"timed", (Timed / "worked-example.csv").string(), "--null", "0"}, "timed");
    ExpectContextOfMatrix(report);
    // The report gives this proportion twice, once from the onsets and once from the matrix; the
    // two have to agree.
    EXPECT_NEAR(report["onsets"]["proportion_paired"].get<double>(),
                report["kappa_context"]["proportion_paired"].get<double>(), 1e-15);
}

// The docs' reading back: from accuracy 1 down, the first neighbours whose kappas enclose it.
json AccuracyOnCurve(const json& curve, const json& kappa) {
    // A null kappa or interval bound has no place on the curve, so its accuracy is null too.
    if (kappa.is_null())
        return nullptr;
    const double k = kappa.get<double>();
    const std::size_t n = curve.size();
    // A kappa at or above the last point's gets that point's accuracy, with no extrapolation
    // beyond the curve. The index n - 1 requires a curve that is not empty.
    if (!curve[n - 1]["mean_kappa"].is_null() && k >= curve[n - 1]["mean_kappa"].get<double>())
        return curve[n - 1]["accuracy"];
    // Going down from the top makes the highest accuracy win if the curve passes the same kappa
    // more than once. The index stops at 1 because i - 1 is read.
    for (std::size_t i = n - 1; i >= 1; --i) {
        const json& hi = curve[i];
        const json& lo = curve[i - 1];
        // A point with no mean kappa cannot enclose anything; its segments are skipped and the
        // search goes on below them.
        if (hi["mean_kappa"].is_null() || lo["mean_kappa"].is_null())
            continue;
        const double kh = hi["mean_kappa"].get<double>(), kl = lo["mean_kappa"].get<double>();
        if (kl <= k && k <= kh) {
            // Linear between the neighbours: with kappa 0.5 at accuracy 0.8 and 0.7 at 0.9, a
            // kappa of 0.6 gives t = 0.5 and accuracy 0.85. On a flat segment t is 1, which avoids
            // 0/0 and takes the higher accuracy.
            const double t = kh > kl ? (k - kl) / (kh - kl) : 1.0;
            return lo["accuracy"].get<double>() +
                   t * (hi["accuracy"].get<double>() - lo["accuracy"].get<double>());
        }
    }
    // Reached when no segment encloses the kappa, as for one below the whole curve.
    return nullptr;
}

void ExpectNearOrNull(const json& expected, const json& actual) {
    // Ends this function if just one side is null, because reading a null as a double throws.
    ASSERT_EQ(expected.is_null(), actual.is_null()) << expected << " " << actual;
    if (!expected.is_null()) {
        EXPECT_NEAR(expected.get<double>(), actual.get<double>(), 1e-12);
    }
}

TEST_F(FiguresReport, AccuracyIsTheKappaReadBackOnTheCurve) {
    const json pair = Report({(Examples / "observer1.qvf").string(),
                              (Examples / "observer2.qvf").string(), "--null", "0"},
                             "pair");
    const json timed =
        Report({"timed", (Timed / "worked-example.csv").string(), "--null", "0"}, "timed");
    for (const json* report : {&pair, &timed}) {
        const json& f = (*report)["fallible_observers"];
        // Fatal because index 10, the last of the 11 points, is read next.
        ASSERT_EQ(11u, f["curve"].size());
        EXPECT_EQ(1.0, f["curve"][10]["mean_kappa"].get<double>()); // accurate observers agree
        // The interval's bounds are read back by the same rule as the kappa, each on its own, so a
        // bound below the curve can be null while the kappa has an accuracy.
        ExpectNearOrNull(AccuracyOnCurve(f["curve"], (*report)["kappa"]), f["accuracy"]);
        ExpectNearOrNull(AccuracyOnCurve(f["curve"], (*report)["ci"]["low"]), f["accuracy_low"]);
        ExpectNearOrNull(AccuracyOnCurve(f["curve"], (*report)["ci"]["high"]), f["accuracy_high"]);
        // No --seed is given in these runs, so this is the default seed.
        EXPECT_EQ(1u, f["seed"].get<std::uint64_t>());
    }
}

// States and points worked by hand (docs/timed.md, "Time-unit kappa"). At 1 s: session s1's
// ticks 0..5 are A/A four times, B/A, B/B; s2's points meet at tick 1: n = 7, d = 6, margins
// A 4/5, B 2/1, C 1/1, kappa = (7*6 - 23)/(49 - 23) = 19/26. At 0.5 s: s1 has 12 ticks, 10 alike;
// both points fall on the tick of 1.0 s: n = 13, d = 11, kappa = (143 - 89)/(169 - 89) = 54/80.
TEST_F(FiguresReport, TimeUnitKappaBesideTheEventKappa) {
    // The inner block closes the stream, so the file is complete before the program reads it. The
    // two C rows have an empty offset, which makes them points and not states.
    const fs::path table = root_ / "states.csv";
    {
        std::ofstream out(table);
        out << "session,observer,onset,offset,code\n"
               "s1,first,0,4,A\ns1,first,4,6,B\ns1,second,0,5,A\ns1,second,5,6,B\n"
               "s2,first,1,,C\ns2,second,1.2,,C\n";
    }
    // A null Unit leaves the option out and so tests the default of one second.
    struct TCase {
        const char* Unit;
        double Seconds;
        int Ticks, Agreements;
        double Kappa;
    };
    // The 89 of the second case comes from margins A 8/10, B 4/2 and C 1/1: 80 + 8 + 1.
    for (const TCase& c :
         std::vector<TCase>{{nullptr, 1.0, 7, 6, 19.0 / 26.0}, {"0.5", 0.5, 13, 11, 54.0 / 80.0}}) {
        SCOPED_TRACE(c.Seconds);
        std::vector<std::string> args = {"timed", table.string(), "--null", "0"};
        if (c.Unit)
            args.insert(args.end(), {"--time-unit", c.Unit});
        const json report = Report(args, c.Unit ? "half" : "default");
        const json& t = report["time_unit_kappa"];
        EXPECT_EQ(c.Seconds, t["unit_seconds"].get<double>());
        EXPECT_EQ(c.Ticks, t["ticks"].get<int>());
        EXPECT_EQ(c.Agreements, t["agreements"].get<int>());
        EXPECT_NEAR(c.Kappa, t["kappa"].get<double>(), 1e-12);
        EXPECT_FALSE(t["ci"].is_null());
        // The unit is expected as short as it can be written, "1" and not "1.0".
        EXPECT_TRUE(Holds(report["methods_paragraph"].get<std::string>(),
                          "time-unit kappa (Cohen's kappa over " +
                              std::string(c.Unit ? c.Unit : "1") + " s ticks"));
    }
}

// The paragraph names every figure the report holds, rounded from report.json's own, and no
// sentence for one it lacks.
TEST_F(FiguresReport, MethodsParagraphNamesWhatTheReportHolds) {
    // Interval and Null tell whether the paragraph must speak of them; where they are false, the
    // sentence has to be absent.
    struct TCase {
        const char* Name;
        std::vector<std::string> Args;
        bool Interval, Null;
        const char* Aligned;
    };
    const std::string file1 = (Examples / "observer1.qvf").string();
    const std::string file2 = (Examples / "observer2.qvf").string();
    const std::string timed = (Timed / "worked-example.csv").string();
    // The bare timed case gives no tolerance, so its "at most 2 s" also fixes the default.
    const std::vector<TCase> cases = {
        {"pair", {file1, file2}, true, true, "aligned segment by segment"},
        {"pair-bare",
         {"--bootstrap", "0", "--null", "0", file1, file2},
         false,
         false,
         "aligned segment by segment"},
        {"timed", {"timed", timed, "--tolerance", "1.5"}, true, true, "at most 1.5 s"},
        {"timed-bare",
         {"timed", timed, "--bootstrap", "0", "--null", "0"},
         false,
         false,
         "at most 2 s"},
    };
    ::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // the paragraph keeps its points
    // The expected numbers are built with the classic locale, so a decimal comma in the paragraph
    // makes a search below fail.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const json report = Report(c.Args, c.Name);
        const std::string paragraph = report["methods_paragraph"].get<std::string>();
        EXPECT_TRUE(Holds(paragraph, c.Aligned)) << paragraph;
        EXPECT_TRUE(Holds(paragraph, "N = " + std::to_string(report["n"].get<int>())));
        EXPECT_TRUE(Holds(paragraph, "was " + TwoDecimals(report["kappa"].get<double>())));
        EXPECT_TRUE(
            Holds(paragraph, "insertion weight " +
                                 std::to_string(report["parameters"]["weights"][0][1].get<int>())));
        EXPECT_TRUE(Holds(paragraph,
                          "at most reach " +
                              TwoDecimals(report["kappa_context"]["kappa_maximum"].get<double>())));
        // Compares truth values and so works both ways: a report with an interval names one of the
        // two kinds, and a bare one names neither.
        EXPECT_EQ(c.Interval, Holds(paragraph, "% jackknife-t interval") ||
                                  Holds(paragraph, "% percentile bootstrap interval"));
        if (c.Interval) {
            // The interval named as report.json names its kind.
            EXPECT_TRUE(Holds(paragraph, report["ci"]["method"].get<std::string>() + " interval " +
                                             TwoDecimals(report["ci"]["low"].get<double>()) +
                                             " to " +
                                             TwoDecimals(report["ci"]["high"].get<double>())))
                << paragraph;
        }
        if (c.Null) {
            // The p-value's form as report.json gives it: none says why.
            const json& null = report["null"];
            // A null report would have no fields to read, hence the check on c.Null around this. A
            // form other than the two tested here has no extra sentence to look for.
            if (null["p_value_form"] == "none") {
                EXPECT_TRUE(
                    Holds(paragraph, "no p-value: " + null["p_value_reason"].get<std::string>()))
                    << paragraph;
            } else if (null["p_value_form"] == "exact") {
                EXPECT_TRUE(Holds(paragraph, "exact over every arrangement")) << paragraph;
            }
        }
        // Without a null there is no mean to read, so only the words before the number are
        // searched for, and they must not be found.
        EXPECT_EQ(c.Null,
                  Holds(paragraph, "chance baseline of " +
                                       (c.Null ? TwoDecimals(report["null"]["mean"].get<double>())
                                               : std::string())));
        const std::string page = ReadText(root_ / c.Name / "report.html");
        EXPECT_TRUE(Holds(page, "id=\"methods\"")) << "the page's section";
        EXPECT_TRUE(Holds(page, "segment by segment") || Holds(page, "aligned whole"));
    }
    ::setlocale(LC_NUMERIC, "C");
}

} // namespace
} // namespace varnik
