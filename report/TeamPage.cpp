// report.html of a team: the k x k heat map of the pairwise kappas (each cell's interval and
// null on hover), the team kappa and the mean of the pairwise kappas, the leave-one-out table
// and the per-observer table. Well-formed XML, as the other report pages are.

#include "core/agreement/Agreement.h"
#include "report/PageStyle.h"
#include "report/ReportJson.h"
#include "report/ReportText.h"
#include "report/TeamReport.h"

#include <algorithm>
#include <cmath>

namespace varnik::report {
namespace {

// The class names have to match those written by HeatMap and LeaveOneOut. The text of a heat cell
// is fixed to black because HeatColour gives light backgrounds whatever the page's own text colour
// is.
constexpr const char* TeamRules =
    "table.heat td.kappa{text-align:center;min-width:4.5em;color:#000}\n"
    "table.heat td.none{background:#eee}\n"
    "tr.flagged td{font-weight:bold;color:var(--bad)}\n";

std::string Kappa(const std::optional<double>& kappa) {
    return kappa ? FormatKappa(*kappa, ".") : "undefined";
}

// Returns plain text, which may be the interval's own Reason, so callers escape it before it goes
// into the page.
std::string IntervalText(const std::optional<TKappaInterval>& interval) {
    if (!interval)
        return "no interval";
    if (!interval->Defined)
        return interval->Reason;
    // Rounds the level to a tenth of a percent: 0.95 gives 950, then 95; a Bonferroni level of
    // 0.98333 gives 983, then 98.3.
    return NumberText(std::round(interval->Level * 1000.0) / 10.0) + "% interval " +
           Fixed(interval->Low, 2) + " to " + Fixed(interval->High, 2);
}

// Plain text like IntervalText, to be escaped by the caller. A defined null may still lack a p
// value, and then only its mean is shown.
std::string NullText(const std::optional<TKappaNull>& null) {
    if (!null)
        return "no null";
    if (!null->Defined)
        return "no null: " + null->Reason;
    return "null mean " + Fixed(null->Mean, 2) +
           (null->PValue ? ", p " + Fixed(*null->PValue, 3) : std::string());
}

// Red at kappa 0 or below, through yellow, to green at 1.
std::string HeatColour(double kappa) {
    // Hue 0 is red, 60 yellow and 120 green, so a kappa of 0.5 gives 60 and -0.2 is clamped to 0.
    // Without the clamp a negative kappa would run into the purple hues.
    const double hue = 120.0 * std::clamp(kappa, 0.0, 1.0);
    return "hsl(" + Fixed(hue, 0) + ",70%,75%)";
}

// Matches the pair in either order, since a pair is stored once but fills two cells of the map.
// Returns null when the two observers share no pair.
const TTeamPairFigures* PairOf(const TTeamStudyResult& study, std::size_t a, std::size_t b) {
    for (const TTeamPairFigures& pair : study.Pairs)
        if ((pair.First == a && pair.Second == b) || (pair.First == b && pair.Second == a))
            return &pair;
    return nullptr;
}

// Already escaped, so callers insert the result directly; escaping it again would show the
// entities as text.
std::string Name(const TTeamStudyResult& study, std::size_t observer) {
    return HtmlEscape(study.Observers[observer]);
}

// Row observer a, column observer b: the pair's kappa, observer 1 the one given first.
void HeatMap(std::string& html, const TTeamStudyResult& study) {
    html += "<h2>Pairwise kappas</h2>\n<table class=\"heat\">\n<tr><th></th>";
    for (std::size_t b = 0; b < study.Observers.size(); ++b)
        html += "<th>" + Name(study, b) + "</th>";
    html += "</tr>\n";
    for (std::size_t a = 0; a < study.Observers.size(); ++a) {
        html += "<tr><th>" + Name(study, a) + "</th>";
        for (std::size_t b = 0; b < study.Observers.size(); ++b) {
            // The diagonal is not looked up, as an observer has no kappa with itself; it gets the
            // same empty grey cell as two observers without a pair.
            const TTeamPairFigures* pair = a == b ? nullptr : PairOf(study, a, b);
            if (pair == nullptr) {
                html += "<td class=\"kappa none\"></td>";
                continue;
            }
            // Takes the order from the pair, not from row and column, so the cells (a, b) and (b,
            // a) carry the same text and name the same observer 1. Each piece is escaped before
            // joining, as the whole goes into an attribute.
            const std::string hover = Name(study, pair->First) + " (observer 1) and " +
                                      Name(study, pair->Second) + ": " +
                                      HtmlEscape(IntervalText(pair->Figure.Interval)) + "; " +
                                      HtmlEscape(NullText(pair->Null));
            // An undefined kappa gets no background: any colour on the scale would read as a
            // value. The cell then shows the word "undefined".
            const std::string colour =
                pair->Figure.Kappa ? " style=\"background:" + HeatColour(*pair->Figure.Kappa) + "\""
                                   : std::string();
            html += "<td class=\"kappa\" title=\"" + hover + "\"" + colour + ">" +
                    Kappa(pair->Figure.Kappa) + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n";
}

// The first row comes from a single fit over the summed matrices, the second from averaging the
// pairs' kappas, so the two may differ. The mean's null cell is left blank.
void TeamFigures(std::string& html, const TTeamStudyResult& study) {
    html += "<h2>Team</h2>\n<table>\n<tr><th></th><th>Kappa</th><th>Interval</th><th>Null</th>"
            "</tr>\n<tr><td>Summed matrices (one fit over every pair)</td><td>" +
            Kappa(study.Team.Kappa) + "</td><td>" + HtmlEscape(IntervalText(study.Team.Interval)) +
            "</td><td>" + HtmlEscape(NullText(study.TeamNull)) +
            "</td></tr>\n<tr><td>Mean of the pairwise kappas</td><td>" + Kappa(study.Mean.Kappa) +
            "</td><td>" + HtmlEscape(IntervalText(study.Mean.Interval)) +
            "</td><td></td></tr>\n</table>\n";
}

void LeaveOneOut(std::string& html, const TTeamStudyResult& study) {
    html += "<h2>Leave one observer out</h2>\n<p class=\"muted\">The team kappa without each "
            "observer and the interval of the difference (" +
            NumberText(std::round(study.LeaveOneOutLevel * 1000.0) / 10.0) +
            "%, Bonferroni over the observers); flagged when the whole interval lies above 0."
            "</p>\n<table>\n<tr><th>Without</th><th>Team kappa</th><th>Difference</th>"
            "<th>Interval</th><th>Flag</th></tr>\n";
    // A row's Reason takes the place of the interval when it is set. The difference is blank when
    // undefined, and a flagged row is marked both by its class and in words, so the mark does not
    // rest on colour alone.
    for (const TLeaveOneOut& row : study.LeaveOneOut) {
        html += std::string(row.Flagged ? "<tr class=\"flagged\">" : "<tr>") + "<td>" +
                Name(study, row.Observer) + "</td><td>" + Kappa(row.Kappa) + "</td><td>" +
                (row.Difference ? Fixed(*row.Difference, 3) : std::string()) + "</td><td>" +
                HtmlEscape(row.Reason.empty() ? IntervalText(row.DifferenceInterval) : row.Reason) +
                "</td><td>" + (row.Flagged ? "lowers the agreement" : "") + "</td></tr>\n";
    }
    html += "</table>\n";
}

void Observers(std::string& html, const TTeamStudyResult& study) {
    html += "<h2>Observers</h2>\n<p class=\"muted\">Omissions: events another observer coded that "
            "this one has no event for; commissions: this observer's events that another has no "
            "event for; summed over every other observer it shares a pair with.</p>\n"
            "<table>\n<tr><th>Observer</th><th>Code</th><th>Events</th><th>Omissions</th>"
            "<th>Commissions</th></tr>\n";
    for (const TObserverTallies& observer : study.ObserverTallies) {
        // Starts at 0, unlike the loops that list codes only: index 0 is the "all" row, which also
        // carries the observer's name. With 2 codes an observer takes 3 rows, and the name cell of
        // the last two is blank.
        for (int c = 0; c <= study.CodeCount; ++c) {
            const auto i = static_cast<std::size_t>(c);
            html += "<tr><td>" + (c == 0 ? Name(study, observer.Observer) : std::string()) +
                    "</td><td>" +
                    (c == 0 ? std::string("all") : HtmlEscape(study.Summed.Codes[i])) +
                    "</td><td>" + std::to_string(observer.Coded[i]) + "</td><td>" +
                    std::to_string(observer.All.Omissions[i]) + "</td><td>" +
                    std::to_string(observer.All.Commissions[i]) + "</td></tr>\n";
        }
    }
    html += "</table>\n";
}

std::string NamesOf(const TTeamStudyResult& study) {
    std::string names;
    for (std::size_t o = 0; o < study.Observers.size(); ++o)
        names += (o == 0 ? "" : ", ") + Name(study, o);
    return names;
}

} // namespace

// Assembles the page in reading order, each section function appending to the same string.
// team.Study must be set. The markup has to stay well-formed XML: empty elements are closed with
// "/>", and the space and the dot are numeric references because XML does not predefine names such
// as nbsp.
std::string TeamPageHtml(const TTeamReport& team) {
    const TTeamStudyResult& study = *team.Study;
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                       "<title>Team agreement: " +
                       NamesOf(study) + "</title>\n" + PageStyle(TeamRules) + "</head>\n<body>\n";
    html += "<h1>Team agreement</h1>\n<p class=\"muted\">" +
            std::to_string(study.Observers.size()) + " observers: <b>" + NamesOf(study) + "</b>" +
            (study.Reference
                 ? " &#160;&#183;&#160; reference: <b>" + Name(study, *study.Reference) + "</b>"
                 : std::string()) +
            "</p>\n";
    HeatMap(html, study);
    TeamFigures(html, study);
    LeaveOneOut(html, study);
    Observers(html, study);
    // The footer names the files expected beside the page, so it has to change when that set of
    // files does.
    html += "<div class=\"footer\">Written by varnik-cli &#183; report format " +
            std::to_string(ReportFormatVersion) +
            " &#183; the same figures are in report.json, pairs.csv, observers.csv, codes.csv "
            "and matrix.csv beside this page.</div>\n</body>\n</html>\n";
    return html;
}

} // namespace varnik::report
