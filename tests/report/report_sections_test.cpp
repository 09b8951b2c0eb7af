// The timed page and the pair page show the same sections for the same figures: the worked
// example's pair of event files and its timed study have one agreement matrix, so every
// section both pages have shows the same figures in the same place, and each card shows what
// report.json beside it says. The timed page adds its scan and sessions; the pair's has its
// alignments.

#include "report/ReportText.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace varnik::report {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::RunCliCaptured;

// The ids of the page's sections, in order.
std::vector<std::string> SectionIds(const std::string& html) {
    static const std::regex heading(R"re(<h2 id="([a-z]+)">)re");
    std::vector<std::string> ids;
    for (std::sregex_iterator at(html.begin(), html.end(), heading), end; at != end; ++at)
        ids.push_back((*at)[1]);
    return ids;
}

// One section's HTML, from its heading to the next one.
std::string Section(const std::string& html, const std::string& id) {
    const std::size_t begin = html.find("<h2 id=\"" + id + "\">");
    if (begin == std::string::npos)
        return {};
    return html.substr(begin, html.find("<h2 ", begin + 1) - begin);
}

// The summary cards: label to value.
std::map<std::string, std::string> Cards(const std::string& html) {
    static const std::regex card(
        R"re(<div class="label">(.*?)</div><div class="value">(.*?)</div>)re");
    std::map<std::string, std::string> cards;
    for (std::sregex_iterator at(html.begin(), html.end(), card), end; at != end; ++at)
        cards[(*at)[1]] = (*at)[2];
    return cards;
}

struct TPages {
    std::string Pair, Timed;
    nlohmann::json PairJson, TimedJson;
    std::string PairCodes, TimedCodes;
};

TPages WritePages(const fs::path& folder) {
    const fs::path worked = fs::path(VARNIK_CLI_FIXTURE_DIR) / "kappa-worked-example";
    const std::vector<std::string> chance = {"--bootstrap", "200", "--null", "20"};
    std::vector<std::string> pair = {"--report-dir", (folder / "pair").string(),
                                     (worked / "file1.qvf").string(),
                                     (worked / "file2.qvf").string()};
    pair.insert(pair.begin(), chance.begin(), chance.end());
    std::vector<std::string> timed = {
        "timed",
        (fs::path(VARNIK_TIMED_FIXTURE_DIR) / "worked-example.csv").string(),
        "--tolerance-scan",
        "1,2",
        "--report-dir",
        (folder / "timed").string()};
    timed.insert(timed.end(), chance.begin(), chance.end());
    const auto pairRun = RunCliCaptured(pair);
    EXPECT_EQ(pairRun.Status, 0) << pairRun.Err;
    const auto timedRun = RunCliCaptured(timed);
    EXPECT_EQ(timedRun.Status, 0) << timedRun.Err;
    return {ReadText(folder / "pair" / "report.html"),
            ReadText(folder / "timed" / "report.html"),
            nlohmann::json::parse(ReadText(folder / "pair" / "report.json")),
            nlohmann::json::parse(ReadText(folder / "timed" / "report.json")),
            ReadText(folder / "pair" / "codes.csv"),
            ReadText(folder / "timed" / "codes.csv")};
}

TEST(ReportSections, TheTimedPageHasEverySectionOfThePairsPlusItsScanAndSessions) {
    testing_support::TTemporaryFolder folder;
    const TPages pages = WritePages(folder.Path);
    EXPECT_EQ(SectionIds(pages.Pair),
              (std::vector<std::string>{"files", "parameters", "matrix", "codes", "definitions",
                                        "methods", "alignments"}));
    EXPECT_EQ(SectionIds(pages.Timed),
              (std::vector<std::string>{"files", "parameters", "matrix", "codes", "scan",
                                        "definitions", "methods", "sessions"}));
    // Every card of the pair's page is on the timed page, which adds its onset figures and the
    // time-unit kappa.
    const auto pairCards = Cards(pages.Pair);
    const auto timedCards = Cards(pages.Timed);
    for (const auto& [label, value] : pairCards)
        EXPECT_TRUE(timedCards.count(label)) << label << " is missing on the timed page";
    EXPECT_EQ(timedCards.size(), pairCards.size() + 3);
    EXPECT_TRUE(timedCards.count("Time-unit kappa, 1&#8239;s ticks"));
    EXPECT_TRUE(timedCards.count("Events paired within 2 s"));
    // The references and the footer that names the files beside the page.
    EXPECT_NE(pages.Timed.find("References: Goodman"), std::string::npos);
    EXPECT_NE(pages.Timed.find("codes.csv, sessions.csv, matrix.csv and scan.csv"),
              std::string::npos);
}

TEST(ReportSections, TheSameMatrixGivesTheSameFiguresOnBothPages) {
    testing_support::TTemporaryFolder folder;
    const TPages pages = WritePages(folder.Path);
    ASSERT_EQ(pages.PairJson["matrix"]["counts"], pages.TimedJson["matrix"]["counts"]);
    // The sections the matrix decides are the same bytes on both pages.
    for (const char* id : {"matrix", "codes"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Section(pages.Pair, id).empty());
        EXPECT_EQ(Section(pages.Pair, id), Section(pages.Timed, id));
    }
    EXPECT_EQ(pages.PairCodes, pages.TimedCodes);
    // So are the cards of the figures fitted to it.
    const auto pairCards = Cards(pages.Pair);
    const auto timedCards = Cards(pages.Timed);
    for (const char* label : {"Alignment kappa", "Observed agreement p<sub>o</sub>",
                              "Expected agreement p<sub>e</sub>", "Aligned columns N",
                              "Cohen&#8217;s kappa, paired events", "Kappa of the converged fit"}) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(pairCards.count(label));
        EXPECT_EQ(pairCards.at(label), timedCards.at(label));
    }
}

// A card and the report.json figure it shows, as the page writes it.
struct TCardFigure {
    const char* Label;
    std::string (*Expected)(const nlohmann::json& report);
};

const std::vector<TCardFigure>& CardFigures() {
    static const std::vector<TCardFigure> figures = {
        {"Alignment kappa",
         [](const nlohmann::json& r) { return r["kappa_text"].get<std::string>(); }},
        {"Observed agreement p<sub>o</sub>",
         [](const nlohmann::json& r) { return Fixed(r["p_o"].get<double>(), 3); }},
        {"Expected agreement p<sub>e</sub>",
         [](const nlohmann::json& r) { return Fixed(r["p_e"].get<double>(), 3); }},
        {"Aligned columns N",
         [](const nlohmann::json& r) { return std::to_string(r["n"].get<int>()); }},
        {"Cohen&#8217;s kappa, paired events",
         [](const nlohmann::json& r) { return Fixed(r["cohen_kappa_paired"].get<double>(), 3); }},
        {"Kappa of the converged fit",
         [](const nlohmann::json& r) { return Fixed(r["kappa_converged"].get<double>(), 6); }},
        {"Kappa rescaled to the null, (&#954; &#8722; &#954;<sub>0</sub>) / (1 &#8722; "
         "&#954;<sub>0</sub>)",
         [](const nlohmann::json& r) {
             return Fixed(r["null"]["kappa_rescaled_to_null"].get<double>(), 3);
         }},
    };
    return figures;
}

TEST(ReportSections, EachCardShowsTheFigureOfReportJsonBesideIt) {
    testing_support::TTemporaryFolder folder;
    const TPages pages = WritePages(folder.Path);
    for (const auto& [page, report] :
         {std::pair{&pages.Pair, &pages.PairJson}, std::pair{&pages.Timed, &pages.TimedJson}}) {
        const auto cards = Cards(*page);
        for (const TCardFigure& figure : CardFigures()) {
            SCOPED_TRACE(figure.Label);
            ASSERT_TRUE(cards.count(figure.Label));
            EXPECT_EQ(cards.at(figure.Label), figure.Expected(*report));
        }
    }
    const nlohmann::json& onsets = pages.TimedJson["onsets"];
    EXPECT_EQ(Cards(pages.Timed).at("Events paired within 2 s"),
              Fixed(onsets["proportion_paired"].get<double>(), 3));
    EXPECT_EQ(Cards(pages.Timed).at("Onset difference of pairs, median"),
              Fixed(onsets["median_difference_seconds"].get<double>(), 3) + " s");
}

} // namespace
} // namespace varnik::report
