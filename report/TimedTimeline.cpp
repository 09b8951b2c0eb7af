#include "report/TimedTimeline.h"

#include "core/agreement/Agreement.h"
#include "core/align/AlignFill.h"
#include "report/ReportText.h"
#include "report/TimedReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace varnik::report {
namespace {

// Coordinates with three decimals and ".", whatever the locale.
std::string Coord(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

std::string Figure(const std::optional<double>& value) {
    return value ? Coord(*value) : std::string("&ndash;");
}

std::string KappaOf(const std::optional<double>& kappa) {
    return kappa ? FormatKappa(*kappa, ".") : std::string("undefined");
}

const char* const Style = R"(<style>
body{font-family:sans-serif;margin:1.5em;max-width:80em}
table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:.2em .6em;text-align:right}
th{background:#eee}svg.tl-svg line{vector-effect:non-scaling-stroke}.tl{overflow-x:auto;border:1px solid #ccc;margin:.3em 0 1.2em}
.strip{position:relative;height:106px}.strip span{position:absolute;top:90px;font-size:10px;color:#555;transform:translateX(-50%)}
.g{stroke:#e4e4e4}
.m{stroke:#2a7a3a}.s{stroke:#e08a00}.u{stroke:#c0392b}
.key span{display:inline-block;width:1.5em;height:.6em;margin:0 .3em 0 1em}
</style>)";

// Zoom: every timeline's width is its duration times the pixels per second of the slider.
const char* const Script = R"(<script>
function zoom(v){document.querySelectorAll('div.strip').forEach(function(s){
s.style.width=Math.max(300,parseFloat(s.dataset.seconds)*v)+'px';});
document.getElementById('pps').textContent=v;}
window.addEventListener('load',function(){zoom(document.getElementById('zoom').value);});
</script>)";

std::string SummaryHtml(const TTimedReport& report) {
    const TTimedRunResult& run = *report.Run;
    std::string html = "<h1>Timed agreement</h1>\n<table>\n";
    const auto row = [&html](const std::string& name, const std::string& value) {
        html += "<tr><th style=\"text-align:left\">" + name + "</th><td>" + value + "</td></tr>\n";
    };
    row("Tolerance (s)", Coord(run.Tolerance));
    row("Sessions", IntegerText(static_cast<std::int64_t>(run.Sessions.size())));
    row("Alignment kappa", KappaOf(run.Summary.Kappa));
    if (report.Interval && report.Interval->Defined)
        row("Bootstrap interval over sessions (" + Coord(report.Interval->Level) + ")",
            Coord(report.Interval->Low) + " to " + Coord(report.Interval->High));
    if (report.Null && report.Null->Defined)
        row("Kappa of sessions paired across observers (mean, 95th percentile, p)",
            Coord(report.Null->Mean) + ", " + Figure(report.Null->Percentile95) + ", " +
                Figure(report.Null->PValue));
    row("Events paired within the tolerance", IntegerText(run.Onsets.PairedEvents) + " of " +
                                                  IntegerText(run.Onsets.Events) + " (" +
                                                  Coord(run.Onsets.ProportionPaired) + ")");
    row("Onset difference of pairs (s): median, 95th percentile",
        Figure(run.Onsets.MedianDifference) + ", " + Figure(run.Onsets.Percentile95Difference));
    return html + "</table>\n";
}

std::string ScanHtml(const std::vector<TToleranceScanPoint>& scan) {
    if (scan.empty())
        return {};
    std::string html = "<h2>Tolerance scan</h2>\n<table><tr><th>T (s)</th><th>kappa</th>"
                       "<th>pairs</th><th>paired</th></tr>\n";
    for (const TToleranceScanPoint& p : scan)
        html += "<tr><td>" + Coord(p.Tolerance) + "</td><td>" + KappaOf(p.Kappa) + "</td><td>" +
                IntegerText(p.Pairs) + "</td><td>" + Coord(p.ProportionPaired) + "</td></tr>\n";
    html += "</table>\n";
    // kappa against T, kappa from -1 to 1 on a 400 x 200 plot.
    const double first = scan.front().Tolerance;
    const double last = std::max(scan.back().Tolerance, first + 1e-9);
    std::string points;
    std::string dots;
    for (const TToleranceScanPoint& p : scan) {
        if (!p.Kappa)
            continue;
        const double x = 20 + 360 * (p.Tolerance - first) / (last - first);
        const double y = 100 - 90 * std::clamp(*p.Kappa, -1.0, 1.0);
        points += Coord(x) + "," + Coord(y) + " ";
        dots += "<circle cx=\"" + Coord(x) + "\" cy=\"" + Coord(y) + "\" r=\"3\"><title>T " +
                Coord(p.Tolerance) + " s: kappa " + KappaOf(p.Kappa) + "</title></circle>";
    }
    html += "<svg width=\"400\" height=\"200\" role=\"img\" aria-label=\"kappa by tolerance\">"
            "<line x1=\"20\" y1=\"100\" x2=\"380\" y2=\"100\" stroke=\"#bbb\"/>"
            "<text x=\"2\" y=\"14\" font-size=\"10\">1</text>"
            "<text x=\"2\" y=\"104\" font-size=\"10\">0</text>"
            "<text x=\"20\" y=\"196\" font-size=\"10\">" +
            Coord(first) + " s</text><text x=\"340\" y=\"196\" font-size=\"10\">" + Coord(last) +
            " s</text><polyline fill=\"none\" stroke=\"#246\" points=\"" + points + "\"/>" + dots +
            "</svg>\n";
    return html;
}

// Seconds between the marks of a time axis: the first of these that gives at most 400 marks.
double AxisStep(double seconds) {
    for (double step : {10.0, 30.0, 60.0, 300.0, 600.0, 1800.0})
        if (seconds / step <= 400)
            return step;
    return 3600.0;
}

// m:ss, or h:mm:ss from an hour on; a minus sign before the clock.
std::string ClockText(double t) {
    const long total = std::lround(std::fabs(t));
    std::string text;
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
        append(total / 60 % 60, true);
    } else {
        append(total / 60, false);
    }
    text += ':';
    append(total % 60, true);
    return text;
}

std::string Tick(double t, double y1, double y2, const char* kind, const std::string& title) {
    return "<line class=\"" + std::string(kind) + "\" x1=\"" + Coord(t) + "\" y1=\"" + Coord(y1) +
           "\" x2=\"" + Coord(t) + "\" y2=\"" + Coord(y2) + "\"><title>" + title +
           "</title></line>";
}

std::string SessionTimeline(const TTimedRunResult& run, const TTimedSession& session,
                            const TTimedAlignment& alignment) {
    const auto& e1 = session.Events[0];
    const auto& e2 = session.Events[1];
    double start = 0;
    double end = 1;
    bool any = false;
    for (const auto* events : {&e1, &e2}) {
        for (const TTimedEvent& e : *events) {
            start = any ? std::min(start, e.Onset) : e.Onset;
            end = any ? std::max(end, e.Onset) : e.Onset;
            any = true;
        }
    }
    const double margin = 1.0;
    start -= margin;
    end = std::max(end + margin, start + 1.0);
    const double seconds = end - start;
    std::string svg = "<div class=\"tl\"><div class=\"strip\" data-seconds=\"" + Coord(seconds) +
                      "\" style=\"width:1000px\"><svg class=\"tl-svg\" width=\"100%\" "
                      "height=\"90\" viewBox=\"" +
                      Coord(start) + " 0 " + Coord(seconds) +
                      " 90\" preserveAspectRatio=\"none\" style=\"stroke-width:2px\">";
    const double step = AxisStep(seconds);
    std::string labels;
    for (double t = std::ceil(start / step) * step; t <= end; t += step) {
        svg += "<line class=\"g\" x1=\"" + Coord(t) + "\" y1=\"0\" x2=\"" + Coord(t) +
               "\" y2=\"90\"/>";
        labels += "<span style=\"left:" + Coord(100 * (t - start) / seconds) + "%\">" +
                  ClockText(t) + "</span>";
    }
    const auto code = [&run](std::uint8_t c) {
        return HtmlEscape(run.Codes[static_cast<std::size_t>(c)]);
    };
    for (const TTimedColumn& c : alignment.Columns) {
        if (c.Move == MoveDiagonal) {
            const TTimedEvent& a = e1[static_cast<std::size_t>(c.Event1 - 1)];
            const TTimedEvent& b = e2[static_cast<std::size_t>(c.Event2 - 1)];
            const char* kind = c.First == c.Second ? "m" : "s";
            const std::string title = code(c.First) + " " + Coord(a.Onset) + " s / " +
                                      code(c.Second) + " " + Coord(b.Onset) + " s";
            svg += Tick(a.Onset, 10, 35, kind, title) + Tick(b.Onset, 55, 80, kind, title);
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

std::string TimelinesHtml(const TTimedReport& report) {
    const TTimedRunResult& run = *report.Run;
    if (report.Study == nullptr || run.Alignments.size() != run.Sessions.size() ||
        report.Study->Sessions.size() != run.Sessions.size())
        return {};
    std::string html =
        "<h2>Sessions</h2>\n<p class=\"key\">Observer 1 above, observer 2 below."
        "<span style=\"background:#2a7a3a\"></span>match<span style=\"background:#e08a00\">"
        "</span>substitution<span style=\"background:#c0392b\"></span>unpaired</p>\n"
        "<p>Zoom <input id=\"zoom\" type=\"range\" min=\"2\" max=\"400\" value=\"20\" "
        "oninput=\"zoom(this.value)\"> <span id=\"pps\">20</span> pixels per second; "
        "hover over an event for its code and onset.</p>\n";
    for (std::size_t s = 0; s < run.Sessions.size(); ++s) {
        const TTimedSessionResult& r = run.Sessions[s];
        html += "<h3>" + HtmlEscape(r.Name) + "</h3>\n<p>" + IntegerText(r.Events1) + " and " +
                IntegerText(r.Events2) + " events, " + IntegerText(r.Lcs) + " pairs, GLD " +
                IntegerText(r.Gld) + "</p>\n" +
                SessionTimeline(run, report.Study->Sessions[s], run.Alignments[s]);
    }
    return html;
}

} // namespace

std::string TimedReportHtml(const TTimedReport& report) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<title>Timed agreement</title>\n" +
           std::string(Style) + Script + "</head><body>\n" + SummaryHtml(report) +
           ScanHtml(report.Scan) + TimelinesHtml(report) + "</body></html>\n";
}

} // namespace varnik::report
