/*
 * Builds the HTML for a timed study's tolerance scan and for its sessions. ToleranceScanHtml
 * writes a table and an SVG plot of kappa against tolerance, with ScanBand drawing the intervals
 * behind the curve. SessionsHtml writes the table of sessions and then, when the events and
 * alignments are at hand, one SVG timeline per session from SessionTimeline. The timelines use
 * seconds as horizontal units, so zooming only changes the width of the surrounding strip. Class
 * names, ids and the data-seconds attribute tie this markup to TimelineRules and TimelineScript
 * and must change together.
 */
#include "report/TimedTimeline.h"

#include "core/agreement/Agreement.h"
#include "core/align/AlignFill.h"
#include "core/base/DecimalText.h"
#include "report/ReportText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace varnik::report {
namespace {

// Coordinates with three decimals and ".", whatever the locale.
std::string Coord(double value) {
    return FormatDecimal(value, std::chars_format::fixed, 3);
}

std::string Figure(const std::optional<double>& value) {
    return value ? Coord(*value) : std::string("&ndash;");
}

std::string KappaOf(const std::optional<double>& kappa) {
    // The point is fixed here, as in Coord, so the page reads the same whatever separator the user
    // has.
    return kappa ? FormatKappa(*kappa, ".") : std::string("undefined");
}

} // namespace

// Timeline strokes are scoped to .tl: the page's alignment classes m and s colour backgrounds.
const std::string_view TimelineRules = R"(
svg.tl-svg line { vector-effect: non-scaling-stroke; }
.tl { overflow-x: auto; border: 1px solid var(--line); margin: 4px 0 18px; }
.strip { position: relative; height: 106px; }
.strip span { position: absolute; top: 90px; font-size: 10px; color: var(--muted); transform: translateX(-50%); }
.tl line.g { stroke: #e4e4e4; }
.tl line.m { stroke: #2a7a3a; }
.tl line.s { stroke: #e08a00; }
.tl line.u { stroke: #c0392b; }
.tlkey span { display: inline-block; width: 1.5em; height: .6em; margin: 0 .3em 0 1em; }
@media print { .tl { overflow: visible; } #zoombox { display: none; } }
)";

// Zoom: every timeline's width is its duration times the pixels per second of the slider.
const std::string_view TimelineScript = R"(<script>
function zoom(v){document.querySelectorAll('div.strip').forEach(function(s){
s.style.width=Math.max(300,parseFloat(s.dataset.seconds)*v)+'px';});
document.getElementById('pps').textContent=v;}
window.addEventListener('load',function(){zoom(document.getElementById('zoom').value);});
</script>
)";

namespace {

// The plot's coordinates: T across 20..380, kappa from -1 (y 190) to 1 (y 10).
struct TScanFrame {
    double First;
    double Last;
    // Last must be greater than First, or this divides by zero. With a scan from 0 to 2 seconds, a
    // tolerance of 0.5 lies at 20 + 360 * 0.25 = 110.
    double X(double tolerance) const { return 20 + 360 * (tolerance - First) / (Last - First); }
    // SVG's y grows downwards, hence the subtraction: kappa 0.6 lies at 100 - 54 = 46. Values
    // outside -1 to 1 are held at the plot's edge.
    static double Y(double kappa) { return 100 - 90 * std::clamp(kappa, -1.0, 1.0); }
};

std::string IntervalCell(const std::optional<TKappaInterval>& interval) {
    // No interval means no cells at all, to suit a table without the two interval columns. An
    // undefined interval still fills both cells, so the columns after it stay in line.
    if (!interval)
        return "";
    if (!interval->Defined)
        return "<td>&#8211;</td><td>&#8211;</td>";
    return "<td>" + KappaOf(interval->Low) + "</td><td>" + KappaOf(interval->High) + "</td>";
}

// The interval at every point with one as a band: its upper ends left to right, then its
// lower ends back; a point without an interval breaks the band there.
std::string ScanBand(const TTimedParts& timed, const TScanFrame& frame) {
    std::string bands;
    std::string upper, lower;
    // Ends the current run of points and starts a new one. With no points collected it adds
    // nothing, so gaps at the start or next to each other leave no empty polygons.
    const auto close = [&]() {
        if (!upper.empty())
            bands += "<polygon class=\"band\" fill=\"#246\" fill-opacity=\"0.18\" "
                     "stroke=\"none\" points=\"" +
                     upper + lower + "\"/>";
        upper.clear();
        lower.clear();
    };
    for (std::size_t i = 0; i < timed.Scan.size(); ++i) {
        const std::optional<TKappaInterval> ci = ScanIntervalAt(timed, i);
        if (!ci || !ci->Defined) {
            close();
            continue;
        }
        const double x = frame.X(timed.Scan[i].Tolerance);
        upper += Coord(x) + "," + Coord(TScanFrame::Y(ci->High)) + " ";
        // The lower end goes in front while the upper end goes behind. After points 1, 2 and 3 the
        // outline reads high 1, high 2, high 3, low 3, low 2, low 1, a closed loop that does not
        // cross itself.
        lower = Coord(x) + "," + Coord(TScanFrame::Y(ci->Low)) + " " + lower;
    }
    // A run that reaches the last scan point has no gap after it to close it.
    close();
    return bands;
}

} // namespace

std::string ToleranceScanHtml(const TTimedParts& timed) {
    const std::vector<TToleranceScanPoint>& scan = timed.Scan;
    if (scan.empty())
        return {};
    // Decides the two extra headings and the note below the plot; the rows follow ScanIntervalAt
    // for each point.
    const bool intervals = !timed.ScanIntervals.empty();
    std::string html =
        "<h2 id=\"scan\">Tolerance scan</h2>\n<table><tr><th>T (s)</th><th>kappa</th>";
    if (intervals)
        html += "<th>interval low</th><th>interval high</th>";
    html += "<th>pairs</th><th>paired</th></tr>\n";
    for (std::size_t i = 0; i < scan.size(); ++i) {
        const TToleranceScanPoint& p = scan[i];
        html += "<tr><td>" + Coord(p.Tolerance) + "</td><td>" + KappaOf(p.Kappa) + "</td>" +
                IntervalCell(ScanIntervalAt(timed, i)) + "<td>" + IntegerText(p.Pairs) +
                "</td><td>" + Coord(p.ProportionPaired) + "</td></tr>\n";
    }
    html += "</table>\n";
    // kappa against T, kappa from -1 to 1 on a 400 x 200 plot, the interval as a band.
    const double first = scan.front().Tolerance;
    // The scan is taken to be in ascending order of tolerance, its ends giving the axis. The tiny
    // addition keeps the width above zero when the scan has a single point, which then lies at x =
    // 20, and it is too small to show in the three-decimal axis label.
    const TScanFrame frame{first, std::max(scan.back().Tolerance, first + 1e-9)};
    std::string points;
    std::string dots;
    for (std::size_t i = 0; i < scan.size(); ++i) {
        const TToleranceScanPoint& p = scan[i];
        // A point without a kappa gets no dot, and the line joins its neighbours straight across
        // it, unlike the band, which breaks where an interval is missing.
        if (!p.Kappa)
            continue;
        const double x = frame.X(p.Tolerance);
        const double y = TScanFrame::Y(*p.Kappa);
        std::string title = "T " + Coord(p.Tolerance) + " s: kappa " + KappaOf(p.Kappa);
        const std::optional<TKappaInterval> ci = ScanIntervalAt(timed, i);
        if (ci && ci->Defined)
            title += ", interval " + KappaOf(ci->Low) + " to " + KappaOf(ci->High);
        points += Coord(x) + "," + Coord(y) + " ";
        dots += "<circle cx=\"" + Coord(x) + "\" cy=\"" + Coord(y) + "\" r=\"3\"><title>" + title +
                "</title></circle>";
    }
    // Later elements are painted over earlier ones, so the band comes first and the dots last,
    // where they stay visible and can be hovered over for their titles.
    html += "<svg width=\"400\" height=\"200\" role=\"img\" aria-label=\"kappa by tolerance\">" +
            ScanBand(timed, frame) +
            "<line x1=\"20\" y1=\"100\" x2=\"380\" y2=\"100\" stroke=\"#bbb\"/>"
            "<text x=\"2\" y=\"14\" font-size=\"10\">1</text>"
            "<text x=\"2\" y=\"104\" font-size=\"10\">0</text>"
            "<text x=\"20\" y=\"196\" font-size=\"10\">" +
            Coord(frame.First) + " s</text><text x=\"340\" y=\"196\" font-size=\"10\">" +
            Coord(frame.Last) + " s</text><polyline fill=\"none\" stroke=\"#246\" points=\"" +
            points + "\"/>" + dots + "</svg>\n";
    if (intervals)
        html += "<p class=\"small muted\">The band is the interval at each tolerance, drawn from "
                "the same resampled sessions as the kappa&#8217;s interval.</p>\n";
    return html;
}

namespace {

// Seconds between the marks of a time axis: the first of these that gives at most 400 marks.
double AxisStep(double seconds) {
    // A session of 5400 seconds would have 540 marks at 10 seconds but 180 at 30, so it gets 30.
    // Past 720000 seconds no step in the list is enough and the marks are hourly, however many
    // that makes.
    for (double step : {10.0, 30.0, 60.0, 300.0, 600.0, 1800.0})
        if (seconds / step <= 400)
            return step;
    return 3600.0;
}

// m:ss, or h:mm:ss from an hour on; a minus sign before the clock.
std::string ClockText(double t) {
    // Rounds the size of the time to whole seconds first, so the parts below are taken from one
    // total and the seconds cannot come out as 60.
    const long total = std::lround(std::fabs(t));
    std::string text;
    // The test on the total keeps a time such as -0.3, which rounds to zero, from being written as
    // -0:00.
    if (t < 0 && total > 0)
        text += '-';
    const auto append = [&text](long value, bool twoDigits) {
        if (twoDigits && value < 10)
            text += '0';
        text += std::to_string(value);
    };
    if (total >= 3600) {
        append(total / 3600, false);
        text += ':';
        // 3725 seconds gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, written 1:02:05. Below an
        // hour the minutes have no leading zero: 75 seconds is 1:15.
        append(total / 60 % 60, true);
    } else {
        append(total / 60, false);
    }
    text += ':';
    append(total % 60, true);
    return text;
}

// Draws a vertical stroke at time t with a hover title. The title goes into the markup as it is,
// so the caller must have escaped it.
std::string Tick(double t, double y1, double y2, const char* kind, const std::string& title) {
    return "<line class=\"" + std::string(kind) + "\" x1=\"" + Coord(t) + "\" y1=\"" + Coord(y1) +
           "\" x2=\"" + Coord(t) + "\" y2=\"" + Coord(y2) + "\"><title>" + title +
           "</title></line>";
}

std::string SessionTimeline(const std::vector<std::string>& codes, const TTimedSession& session,
                            const TTimedAlignment& alignment) {
    const auto& e1 = session.Events[0];
    const auto& e2 = session.Events[1];
    double start = 0;
    double end = 1;
    bool any = false;
    // Only onsets set the range; an offset after the last onset does not lengthen the timeline.
    for (const auto* events : {&e1, &e2}) {
        for (const TTimedEvent& e : *events) {
            start = any ? std::min(start, e.Onset) : e.Onset;
            end = any ? std::max(end, e.Onset) : e.Onset;
            any = true;
        }
    }
    const double margin = 1.0;
    // The margin keeps the first and last strokes off the edges. A single event at 12 seconds
    // gives an axis from 11 to 13, and a session without events one from -1 to 2.
    start -= margin;
    end = std::max(end + margin, start + 1.0);
    const double seconds = end - start;
    // The viewBox starts at the session's start and is as wide as its seconds, so event times
    // serve as x values unchanged. Turning the aspect ratio off lets it stretch to the strip's
    // width, which begins at 1000px and is reset by the zoom script from data-seconds.
    std::string svg = "<div class=\"tl\"><div class=\"strip\" data-seconds=\"" + Coord(seconds) +
                      "\" style=\"width:1000px\"><svg class=\"tl-svg\" width=\"100%\" "
                      "height=\"90\" viewBox=\"" +
                      Coord(start) + " 0 " + Coord(seconds) +
                      " 90\" preserveAspectRatio=\"none\" style=\"stroke-width:2px\">";
    const double step = AxisStep(seconds);
    std::string labels;
    // Starts at the first multiple of the step inside the range: from 11 seconds with a step of
    // 10, the first mark is at 20.
    for (double t = std::ceil(start / step) * step; t <= end; t += step) {
        svg += "<line class=\"g\" x1=\"" + Coord(t) + "\" y1=\"0\" x2=\"" + Coord(t) +
               "\" y2=\"90\"/>";
        // Labels are HTML spans outside the SVG, since text inside it would be stretched along
        // with the drawing. Their positions are percentages, so they follow the marks at any zoom:
        // 20 seconds on an axis of 120 that starts at 11 is at 7.5%.
        labels += "<span style=\"left:" + Coord(100 * (t - start) / seconds) + "%\">" +
                  ClockText(t) + "</span>";
    }
    const auto code = [&codes](std::uint8_t c) {
        // Escaping here covers the titles built below, whose other parts are numbers and fixed
        // words.
        return HtmlEscape(codes[static_cast<std::size_t>(c)]);
    };
    for (const TTimedColumn& c : alignment.Columns) {
        if (c.Move == MoveDiagonal) {
            // Columns number events from 1, while the vectors start at 0.
            const TTimedEvent& a = e1[static_cast<std::size_t>(c.Event1 - 1)];
            const TTimedEvent& b = e2[static_cast<std::size_t>(c.Event2 - 1)];
            const char* kind = c.First == c.Second ? "m" : "s";
            const std::string title = code(c.First) + " " + Coord(a.Onset) + " s / " +
                                      code(c.Second) + " " + Coord(b.Onset) + " s";
            svg += Tick(a.Onset, 10, 35, kind, title) + Tick(b.Onset, 55, 80, kind, title);
            // Joins the two strokes across the gap between the rows. It is upright when both
            // onsets are equal and slants more the further apart they are.
            svg += "<line class=\"" + std::string(kind) + "\" x1=\"" + Coord(a.Onset) +
                   "\" y1=\"35\" x2=\"" + Coord(b.Onset) + "\" y2=\"55\"/>";
        } else if (c.Move == MoveDeletion) {
            const TTimedEvent& a = e1[static_cast<std::size_t>(c.Event1 - 1)];
            svg += Tick(a.Onset, 10, 35, "u",
                        code(c.First) + " " + Coord(a.Onset) + " s, observer 1 only");
        } else {
            const TTimedEvent& b = e2[static_cast<std::size_t>(c.Event2 - 1)];
            svg += Tick(b.Onset, 55, 80, "u",
                        code(c.Second) + " " + Coord(b.Onset) + " s, observer 2 only");
        }
    }
    return svg + "</svg>" + labels + "</div></div>\n";
}

// Per session: name, events of each observer, pairs, GLD, the share paired, the onset
// differences and the session's own kappa (sessions.csv's columns).
std::string SessionTable(const TTimedParts& timed) {
    std::string html =
        "<table>\n<tr><th class=\"left\">Session</th><th>Events 1</th><th>Events 2</th>"
        "<th>LCS</th><th>GLD</th><th>Paired events</th><th>Paired</th><th>Median onset "
        "difference (s)</th><th>95th percentile (s)</th><th>Kappa</th></tr>\n";
    // The cells follow the heading's order one by one, so a column has to be added or moved in
    // both places.
    for (const TSessionFigures& s : timed.Sessions) {
        html += "<tr><td class=\"left\">" + HtmlEscape(s.Name) + "</td><td>" +
                IntegerText(s.Events1) + "</td><td>" + IntegerText(s.Events2) + "</td><td>" +
                IntegerText(s.Lcs) + "</td><td>" + IntegerText(s.Gld) + "</td><td>" +
                IntegerText(s.Onsets.PairedEvents) + "</td><td>" +
                Coord(s.Onsets.ProportionPaired) + "</td><td>" + Figure(s.Onsets.MedianDifference) +
                "</td><td>" + Figure(s.Onsets.Percentile95Difference) + "</td><td>" +
                KappaOf(s.Agreement.Kappa) + "</td></tr>\n";
    }
    return html + "</table>\n";
}

std::string TimelinesHtml(const TReport& report) {
    const TTimedParts& timed = *report.Timed;
    // Pointers are tested before their sizes are read. Sessions, alignments and events are then
    // matched by position, so unequal counts would read past an end or pair a session with
    // another's alignment; the note replaces the timelines instead.
    if (timed.Study == nullptr || timed.Alignments == nullptr ||
        timed.Alignments->size() != timed.Sessions.size() ||
        timed.Study->Sessions.size() != timed.Sessions.size())
        return "<p class=\"muted\">The run kept no alignments.</p>\n";
    // The key repeats the stroke colours of TimelineRules, and the script finds the slider and its
    // figure by the ids zoom and pps. The 20 shown beside the slider is its starting value.
    std::string html =
        "<p class=\"tlkey small\">Observer 1 above, observer 2 below."
        "<span style=\"background:#2a7a3a\"></span>match<span style=\"background:#e08a00\">"
        "</span>substitution<span style=\"background:#c0392b\"></span>unpaired</p>\n"
        "<p id=\"zoombox\" class=\"small\">Zoom <input id=\"zoom\" type=\"range\" min=\"2\" "
        "max=\"400\" value=\"20\" "
        "oninput=\"zoom(this.value)\"/> <span id=\"pps\">20</span> pixels per second; "
        "hover over an event for its code and onset.</p>\n";
    for (std::size_t s = 0; s < timed.Sessions.size(); ++s) {
        const TSessionFigures& r = timed.Sessions[s];
        html += "<h3>" + HtmlEscape(r.Name) + "</h3>\n<p>" + IntegerText(r.Events1) + " and " +
                IntegerText(r.Events2) + " events, " + IntegerText(r.Lcs) + " pairs, GLD " +
                IntegerText(r.Gld) + "</p>\n" +
                SessionTimeline(report.Codes, timed.Study->Sessions[s], (*timed.Alignments)[s]);
    }
    return html;
}

} // namespace

std::string SessionsHtml(const TReport& report) {
    // Timed must be set in the report, as the table and the timelines both dereference it without
    // a test.
    return "<h2 id=\"sessions\">Sessions</h2>\n" + SessionTable(*report.Timed) +
           TimelinesHtml(report);
}

} // namespace varnik::report
