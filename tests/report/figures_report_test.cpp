// The figures that explain the kappa, rebuilt from report.json's own matrix and SE by the
// definitions of docs/report-format.md ("What explains the kappa"), written again here: for a
// pair of event files and for a timed study.

#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ReportSchema.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <filesystem>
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

const fs::path Examples = VARNIK_EXAMPLES_DIR;
const fs::path Timed = VARNIK_TIMED_FIXTURE_DIR;

using testing_support::ReadText;
using testing_support::RunCliCaptured;

class FiguresReport : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                (std::string("varnik-figures-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        testing_support::ExpectReportsMatchSchema(root_);
        fs::remove_all(root_);
    }

    json Report(std::vector<std::string> args, const std::string& name) const {
        args.insert(args.end(), {"--report-dir", (root_ / name).string()});
        const auto run = RunCliCaptured(args);
        EXPECT_EQ(0, run.Status) << run.Err;
        return json::parse(ReadText(root_ / name / "report.json"));
    }

    fs::path root_;
};

// D_max, kappa_max, the events, P, the proportion paired and the paired agreement of O and SE.
void ExpectContextOfMatrix(const json& report) {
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
    paired = n - r[0] - c[0];
    double bound = 0.0;
    for (std::size_t k = 1; k < size; ++k) {
        bound += std::min(r[k], c[k]);
        agreements += counts[k][k].get<double>();
    }
    const double dMax = std::min(bound, paired);
    const double events = (n - r[0]) + (n - c[0]);
    const json& context = report["kappa_context"];
    EXPECT_EQ(dMax, context["agreements_maximum"].get<double>());
    EXPECT_NEAR(1.0 - (n - dMax) / report["expected_disagreements"].get<double>(),
                context["kappa_maximum"].get<double>(), 1e-12);
    EXPECT_GE(context["kappa_maximum"].get<double>(), report["kappa"].get<double>());
    EXPECT_EQ(events, context["events"].get<double>());
    EXPECT_EQ(paired, context["paired_columns"].get<double>());
    EXPECT_NEAR(2.0 * paired / events, context["proportion_paired"].get<double>(), 1e-15);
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
    EXPECT_NEAR(report["onsets"]["proportion_paired"].get<double>(),
                report["kappa_context"]["proportion_paired"].get<double>(), 1e-15);
}

// The docs' reading back: from accuracy 1 down, the first neighbours whose kappas enclose it.
json AccuracyOnCurve(const json& curve, const json& kappa) {
    if (kappa.is_null())
        return nullptr;
    const double k = kappa.get<double>();
    const std::size_t n = curve.size();
    if (!curve[n - 1]["mean_kappa"].is_null() && k >= curve[n - 1]["mean_kappa"].get<double>())
        return curve[n - 1]["accuracy"];
    for (std::size_t i = n - 1; i >= 1; --i) {
        const json& hi = curve[i];
        const json& lo = curve[i - 1];
        if (hi["mean_kappa"].is_null() || lo["mean_kappa"].is_null())
            continue;
        const double kh = hi["mean_kappa"].get<double>(), kl = lo["mean_kappa"].get<double>();
        if (kl <= k && k <= kh) {
            const double t = kh > kl ? (k - kl) / (kh - kl) : 1.0;
            return lo["accuracy"].get<double>() +
                   t * (hi["accuracy"].get<double>() - lo["accuracy"].get<double>());
        }
    }
    return nullptr;
}

void ExpectNearOrNull(const json& expected, const json& actual) {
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
        ASSERT_EQ(11u, f["curve"].size());
        EXPECT_EQ(1.0, f["curve"][10]["mean_kappa"].get<double>()); // accurate observers agree
        ExpectNearOrNull(AccuracyOnCurve(f["curve"], (*report)["kappa"]), f["accuracy"]);
        ExpectNearOrNull(AccuracyOnCurve(f["curve"], (*report)["ci"]["low"]), f["accuracy_low"]);
        ExpectNearOrNull(AccuracyOnCurve(f["curve"], (*report)["ci"]["high"]), f["accuracy_high"]);
        EXPECT_EQ(1u, f["seed"].get<std::uint64_t>());
    }
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string TwoDecimals(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

// The paragraph names every figure the report holds, rounded from report.json's own, and no
// sentence for one it lacks.
TEST_F(FiguresReport, MethodsParagraphNamesWhatTheReportHolds) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Args;
        bool Interval, Null;
        const char* Aligned;
    };
    const std::string file1 = (Examples / "observer1.qvf").string();
    const std::string file2 = (Examples / "observer2.qvf").string();
    const std::string timed = (Timed / "worked-example.csv").string();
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
        EXPECT_EQ(c.Interval, Holds(paragraph, "bootstrap interval"));
        if (c.Interval) {
            EXPECT_TRUE(Holds(paragraph, TwoDecimals(report["ci"]["low"].get<double>()) + " to " +
                                             TwoDecimals(report["ci"]["high"].get<double>())));
        }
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
