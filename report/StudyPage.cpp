/*
 * Builds a single HTML page for a batch of pairs: a sentence counting the outcomes, the pooled
 * figures, a forest plot drawn as inline SVG, and a table with a row for each pair and the pooled
 * row last. Each section is a function that returns a string, and the function at the end joins
 * them in page order. The plot does its selecting, sorting and scaling when constructed and only
 * reads the result while drawing. It keeps pointers to the rows rather than copies, so the rows
 * and the pooled row must outlive it and stay where they are.
 */
#include "report/StudyPage.h"

#include "core/agreement/Bootstrap.h"
#include "core/base/Utf8.h"
#include "report/PageStyle.h"
#include "report/ReportText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace varnik::cli {
namespace {

// One path segment of a link: bytes other than letters, digits and "-._~" as %XX.
std::string UrlSegment(const std::string& text) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // As a plain char, a byte from 0x80 up may be negative, and the shift below would then
        // give an index outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~';
        if (plain) {
            encoded += c;
        } else {
            // The high four bits give the first digit and the low four the second: byte 0xC3
            // becomes %C3 and a space %20. A slash becomes %2F, so an id that holds one still
            // makes a single path segment.
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 15];
        }
    }
    return encoded;
}

std::string Escape(const std::string& text) {
    return report::HtmlEscape(text);
}

using report::Fixed;

// Coordinates to a tenth of a pixel. Fixed writes a point whatever the locale, which SVG needs,
// since a decimal comma would read as a separator.
std::string Px(double value) {
    return Fixed(value, 1);
}

// The cell's type chooses its form: text is escaped, a count is written in full, and a fraction
// gets three decimals, so 0.5472 shows as 0.547. A cell holding none of the three becomes an empty
// string.
std::string CellHtml(const TStudyCell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell))
        return Escape(*text);
    if (const auto* count = std::get_if<std::int64_t>(&cell))
        return std::to_string(*count);
    if (const auto* number = std::get_if<double>(&cell))
        return Fixed(*number, 3);
    return {};
}

// A relative link, so the page finds the reports as long as their folders, named by id, stay
// beside it. It is percent-encoded only; callers still escape it for the attribute.
std::string ReportLink(const TStudyRow& row) {
    return UrlSegment(row.Id) + "/report.html";
}

std::string IntervalText(const TStudyRow& row) {
    // Half an interval is not shown: both ends or nothing. The leading space lets callers append
    // the result straight to the kappa, so ends of 0.412 and 0.679 add " [0.41, 0.68]".
    if (!row.CiLow || !row.CiHigh)
        return {};
    return " [" + Fixed(*row.CiLow, 2) + ", " + Fixed(*row.CiHigh, 2) + "]";
}

// The rules of this page's own parts, after the shared ones (PageStyle.h).
constexpr std::string_view PageRules = R"(
body { max-width: 1400px; }
.lead { color: var(--muted); margin: 0 0 12px; }
.figures { display: flex; flex-wrap: wrap; gap: 10px; }
.figure { border: 1px solid var(--line); border-radius: 6px; padding: 6px 12px; min-width: 90px; }
.figure b { display: block; font-size: 20px; font-variant-numeric: tabular-nums; }
.figure span { color: var(--muted); font-size: 12px; }
svg { display: block; max-width: 100%; height: auto; }
svg text { font: 12px var(--sans); fill: var(--ink); }
svg .axis text { fill: var(--muted); font-size: 11px; }
svg a text { fill: var(--link); }
svg .below { fill: var(--bad); }
table { font-size: 12.5px; width: 100%; }
th, td { padding: 3px 6px; text-align: left; vertical-align: top; }
th { position: sticky; top: 0; }
.wide { overflow-x: auto; }
td.message { min-width: 16em; }
td.num { text-align: right; white-space: nowrap; }
tr.pooled td { font-weight: 600; border-top: 2px solid var(--ink); background: #f6f8fb; }
.status { font-weight: 600; white-space: nowrap; }
.status-ok { color: var(--good); }
.status-rejected, .status-unreadable, .status-unpaired { color: var(--bad); }
.note { color: var(--muted); font-size: 12px; }
@media print {
  th { position: static; }
  .wide { overflow: visible; }
  tr, svg { break-inside: avoid; }
}
)";

struct TForestScale {
    double Low = 0.0, High = 1.0;
    double Left = 0.0, Width = 1.0;
    double X(double kappa) const { return Left + (kappa - Low) / (High - Low) * Width; }
};

double LowestShown(const std::vector<const TStudyRow*>& plotted, const TStudyRow& pooled) {
    // Starting at 0 keeps the zero line on the plot even when all kappas are positive.
    double lowest = 0.0;
    auto take = [&lowest](const TStudyRow& row) {
        if (row.Kappa)
            lowest = std::min(lowest, *row.Kappa);
        if (row.CiLow)
            lowest = std::min(lowest, *row.CiLow);
    };
    for (const TStudyRow* row : plotted)
        take(*row);
    // The pooled row counts too, as its interval can reach lower than the kappas of the pairs.
    take(pooled);
    // Whole fifths, and never below -1: a kappa further down is drawn at the edge.
    return std::max(-1.0, std::floor(lowest * 5.0 + 1e-9) / 5.0);
}

// At most chars characters (never a part of one), the last an ellipsis when cut.
std::string Clip(const std::string& id, std::size_t chars) {
    // The limit counts characters while substr below counts bytes, so the two are kept apart: an
    // id of accented letters has more bytes than characters.
    if (CharacterCount(id) <= chars)
        return id;
    std::string_view rest = id;
    std::size_t kept = 0;
    // Keeps one character fewer than the limit, to leave room for the ellipsis: a limit of 32
    // gives 31 characters and the mark. Written as i + 1 < chars, the test also holds for a limit
    // of 0, where chars - 1 would wrap round to a huge number.
    for (std::size_t i = 0; i + 1 < chars && !rest.empty(); ++i) {
        const std::size_t length = CharacterLength(rest);
        kept += length;
        rest.remove_prefix(length);
    }
    // kept is a sum of whole character lengths in bytes, so the cut falls between characters. The
    // three bytes added are the UTF-8 form of the ellipsis, U+2026.
    return id.substr(0, kept) + "\xE2\x80\xA6";
}

// Lays the plot out in three columns: labels as wide as the longest id needs, the plot itself, and
// the kappas as text. The pairs come one to a row from the top, then an empty row, the pooled row
// and the axis.
class TForestPlot {
public:
    TForestPlot(const std::vector<TStudyRow>& rows, const TStudyRow& pooled) : pooled_(pooled) {
        // Pairs without a kappa are left out here, which is what lets the sort and PairRow read
        // Kappa without testing it.
        for (const TStudyRow& row : rows) {
            if (row.Kappa)
                plotted_.push_back(&row);
        }
        // Stable, so pairs with equal kappas keep the order they came in and the same input gives
        // the same picture.
        std::stable_sort(
            plotted_.begin(), plotted_.end(),
            [](const TStudyRow* a, const TStudyRow* b) { return *a->Kappa < *b->Kappa; });
        // Six characters at least, the length of the label "pooled", which shares this column.
        std::size_t longest = 6;
        for (const TStudyRow* row : plotted_)
            longest =
                std::max(longest, std::min<std::size_t>(CharacterCount(row->Id), MaxLabelChars));
        // An estimate of 7 pixels a character plus 16 of margin, since the real text width is not
        // known here: a longest id of 10 characters gives 86 pixels.
        labelWidth_ = 16.0 + 7.0 * static_cast<double>(longest);
        // Needs plotted_ filled, so it comes after the loop over the rows.
        scale_.Low = LowestShown(plotted_, pooled);
        scale_.Left = labelWidth_;
        scale_.Width = PlotWidth;
    }

    bool Empty() const { return plotted_.empty(); }

    std::string Svg() const {
        // Two rows more than there are pairs: the empty one and the pooled one. Ten pairs take 12
        // * 20 = 240 pixels, and the whole picture 8 + 240 + 34 = 282.
        const double rowsHeight = RowHeight * static_cast<double>(plotted_.size() + 2);
        const double height = Top + rowsHeight + AxisHeight;
        const double width = labelWidth_ + PlotWidth + ValueWidth;
        std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(width) +
                          "\" height=\"" + Px(height) + "\" viewBox=\"0 0 " + Px(width) + " " +
                          Px(height) +
                          "\" role=\"img\" aria-label=\"Kappa of every pair with its "
                          "interval, lowest first\">\n";
        // SVG paints in document order, so the guides come first and the rows are drawn over them.
        svg += Guides(Top + rowsHeight);
        for (std::size_t i = 0; i < plotted_.size(); ++i)
            svg += PairRow(*plotted_[i], Top + RowHeight * static_cast<double>(i), i);
        // The + 1 skips the empty row that sets the pooled result apart from the pairs.
        svg += PooledRow(Top + RowHeight * static_cast<double>(plotted_.size() + 1));
        svg += Axis(Top + rowsHeight);
        return svg + "</svg>\n";
    }

private:
    static constexpr double RowHeight = 20.0;
    static constexpr double Top = 8.0;
    static constexpr double AxisHeight = 34.0;
    static constexpr double PlotWidth = 520.0;
    static constexpr double ValueWidth = 150.0;
    static constexpr std::size_t MaxLabelChars = 32;

    // Marked by the screen (ScreenPairs): the one to look at first.
    bool BelowPooled(const TStudyRow& row) const { return row.MarkedBelow; }

    // Puts a value beyond the axis on its edge, so that no mark runs into the labels or the
    // figures; the text beside it still gives the real value.
    double Clamp(double kappa) const { return std::clamp(kappa, scale_.Low, scale_.High); }

    std::string Guides(double bottom) const {
        std::string svg;
        // The pooled interval as a band behind every pair, the pooled kappa as a dashed line.
        if (pooled_.CiLow && pooled_.CiHigh) {
            const double x1 = scale_.X(Clamp(*pooled_.CiLow));
            const double x2 = scale_.X(Clamp(*pooled_.CiHigh));
            svg += "<rect x=\"" + Px(x1) + "\" y=\"" + Px(Top) + "\" width=\"" + Px(x2 - x1) +
                   "\" height=\"" + Px(bottom - Top) + "\" fill=\"#e3ecfa\"/>\n";
        }
        // Needs no clamping: the scale's low end is never above 0.
        const double zero = scale_.X(0.0);
        svg += "<line x1=\"" + Px(zero) + "\" y1=\"" + Px(Top) + "\" x2=\"" + Px(zero) +
               "\" y2=\"" + Px(bottom) + "\" stroke=\"#8a94a6\" stroke-width=\"1\"/>\n";
        if (pooled_.Kappa) {
            const double x = scale_.X(Clamp(*pooled_.Kappa));
            svg += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(Top) + "\" x2=\"" + Px(x) + "\" y2=\"" +
                   Px(bottom) +
                   "\" stroke=\"#1f5fbf\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\n";
        }
        return svg;
    }

    std::string Label(const TStudyRow& row, double y) const {
        // Anchored at its end, so the ids line up on the right, 8 pixels before the plot, whatever
        // their length.
        std::string text = "<text x=\"" + Px(labelWidth_ - 8.0) + "\" y=\"" + Px(y) +
                           "\" text-anchor=\"end\"" +
                           (BelowPooled(row) ? " font-weight=\"bold\" class=\"below\"" : "") + ">" +
                           Escape(Clip(row.Id, MaxLabelChars)) + "</text>";
        // Linked only when the pair's report was written, so that no link leads to a missing page.
        if (row.ReportWritten)
            text = "<a href=\"" + Escape(ReportLink(row)) + "\">" + text + "</a>";
        return text + "\n";
    }

    std::string Value(const TStudyRow& row, double y) const {
        // A marked pair gets the word "below" as well as the colour, so the mark survives a black
        // and white print.
        return "<text x=\"" + Px(labelWidth_ + PlotWidth + 10.0) + "\" y=\"" + Px(y) + "\"" +
               (BelowPooled(row) ? " class=\"below\"" : "") + ">" +
               Escape(row.KappaText + IntervalText(row) + (BelowPooled(row) ? " below" : "")) +
               "</text>\n";
    }

    std::string PairRow(const TStudyRow& row, double top, std::size_t index) const {
        const double mid = top + RowHeight / 2.0;
        // Browsers show the title as a tooltip; it carries the whole id, which the label may have
        // clipped.
        std::string svg =
            "<g class=\"pair\">\n<title>" +
            Escape(row.Id + ": kappa " + row.KappaText + IntervalText(row) +
                   (BelowPooled(row) ? ", marked by the screen: its adjusted interval below "
                                       "the pooled interval of the other pairs"
                                     : "")) +
            "</title>\n";
        // Every second row is shaded to guide the eye from label to figure. The shade is nearly
        // transparent, as it is painted over the pooled band and must let it show through.
        if (index % 2 == 1)
            svg += "<rect x=\"0\" y=\"" + Px(top) + "\" width=\"" +
                   Px(labelWidth_ + PlotWidth + ValueWidth) + "\" height=\"" + Px(RowHeight) +
                   "\" fill=\"#000\" fill-opacity=\"0.035\"/>\n";
        const double x = scale_.X(Clamp(*row.Kappa));
        const char* ink = BelowPooled(row) ? "#b42318" : "#1d2330";
        // Drawn before the square, so the point lies on top of its interval. Without both ends
        // only the point is drawn.
        if (row.CiLow && row.CiHigh)
            svg += "<line x1=\"" + Px(scale_.X(Clamp(*row.CiLow))) + "\" y1=\"" + Px(mid) +
                   "\" x2=\"" + Px(scale_.X(Clamp(*row.CiHigh))) + "\" y2=\"" + Px(mid) +
                   "\" stroke=\"" + ink + "\" stroke-width=\"1.5\"/>\n";
        // The square is 8 pixels wide, so moving it back by 4 centres it on the kappa and on the
        // row.
        svg += "<rect class=\"point\" x=\"" + Px(x - 4.0) + "\" y=\"" + Px(mid - 4.0) +
               "\" width=\"8\" height=\"8\" fill=\"" + ink + "\"/>\n";
        // The y of SVG text is its baseline; 4 pixels below the middle makes 12-pixel text look
        // centred in the row.
        svg += Label(row, mid + 4.0) + Value(row, mid + 4.0);
        return svg + "</g>\n";
    }

    std::string PooledRow(double top) const {
        const double mid = top + RowHeight / 2.0;
        std::string svg = "<g>\n<text x=\"" + Px(labelWidth_ - 8.0) + "\" y=\"" + Px(mid + 4.0) +
                          "\" text-anchor=\"end\" font-weight=\"bold\">pooled</text>\n";
        if (!pooled_.Kappa)
            return svg + "<text x=\"" + Px(labelWidth_ + 4.0) + "\" y=\"" + Px(mid + 4.0) +
                   "\">no pooled kappa</text>\n</g>\n";
        const double x = scale_.X(Clamp(*pooled_.Kappa));
        // The diamond's left and right corners are the ends of the interval. A missing end is
        // replaced by a point 5 pixels from the kappa, so the diamond keeps a visible shape there
        // but that corner stands for no figure.
        const double x1 = pooled_.CiLow ? scale_.X(Clamp(*pooled_.CiLow)) : x - 5.0;
        const double x2 = pooled_.CiHigh ? scale_.X(Clamp(*pooled_.CiHigh)) : x + 5.0;
        svg += "<polygon points=\"" + Px(x1) + "," + Px(mid) + " " + Px(x) + "," + Px(mid - 7.0) +
               " " + Px(x2) + "," + Px(mid) + " " + Px(x) + "," + Px(mid + 7.0) +
               "\" fill=\"#1f5fbf\"/>\n";
        svg += "<text x=\"" + Px(labelWidth_ + PlotWidth + 10.0) + "\" y=\"" + Px(mid + 4.0) +
               "\" font-weight=\"bold\">" + Escape(pooled_.KappaText + IntervalText(pooled_)) +
               "</text>\n";
        return svg + "</g>\n";
    }

    std::string Axis(double y) const {
        std::string svg = "<g class=\"axis\">\n<line x1=\"" + Px(scale_.X(scale_.Low)) +
                          "\" y1=\"" + Px(y) + "\" x2=\"" + Px(scale_.X(scale_.High)) + "\" y2=\"" +
                          Px(y) + "\" stroke=\"#4a5568\"/>\n";
        // Low is a whole number of fifths, so this recovers the integer: -0.4 gives -2. Counting
        // ticks in integers avoids the drift of adding 0.2 repeatedly; from -2 to 5 they are the
        // eight ticks -0.4, -0.2 and so on up to 1.0.
        const int first = static_cast<int>(std::lround(scale_.Low * 5.0));
        for (int fifth = first; fifth <= 5; ++fifth) {
            const double x = scale_.X(fifth / 5.0);
            svg += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(y) + "\" x2=\"" + Px(x) + "\" y2=\"" +
                   Px(y + 4.0) + "\" stroke=\"#4a5568\"/>\n<text x=\"" + Px(x) + "\" y=\"" +
                   Px(y + 16.0) + "\" text-anchor=\"middle\">" + Fixed(fifth / 5.0, 1) +
                   "</text>\n";
        }
        svg += "<text x=\"" + Px(scale_.X((scale_.Low + scale_.High) / 2.0)) + "\" y=\"" +
               Px(y + 30.0) + "\" text-anchor=\"middle\">alignment kappa</text>\n";
        return svg + "</g>\n";
    }

    const TStudyRow& pooled_;
    std::vector<const TStudyRow*> plotted_;
    double labelWidth_ = 0.0;
    TForestScale scale_;
};

std::string Figure(const std::string& value, const std::string& caption) {
    return "<div class=\"figure\"><b>" + Escape(value) + "</b><span>" + Escape(caption) +
           "</span></div>\n";
}

// Only a count of exactly 1 takes the singular, so none reads "0 pairs".
std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Lead(const std::vector<TStudyRow>& rows) {
    std::map<TStudyStatus, std::size_t> counts;
    // A status not met before is entered with a count of 0, here and in the lookups below, so
    // those need no test for its presence.
    for (const TStudyRow& row : rows)
        ++counts[row.Status];
    std::string lead = Counted(rows.size(), "pair", "pairs") + ": " +
                       std::to_string(counts[TStudyStatus::Ok]) + " ok";
    // The ok count is given even when it is 0, the others only when they occur. A status added to
    // the enum must be added to this list too, or its pairs would count in the total without being
    // named.
    for (const TStudyStatus status :
         {TStudyStatus::Undefined, TStudyStatus::Rejected, TStudyStatus::Unreadable,
          TStudyStatus::Unpaired, TStudyStatus::Unwritable}) {
        if (counts[status] > 0)
            lead += ", " + std::to_string(counts[status]) + " " + std::string(StatusName(status));
    }
    return lead + ".";
}

std::string PooledSection(const TStudyRow& pooled, const TStudyPageFacts& facts,
                          std::size_t okPairs) {
    std::string html = "<h2>Pooled over the ok pairs</h2>\n";
    // Without a pooled kappa the row's message takes the place of the figures; the code below may
    // rely on Kappa being set.
    if (!pooled.Kappa) {
        return html + "<p>No pooled kappa: " + Escape(pooled.Message) + "</p>\n";
    }
    html += "<div class=\"figures\">\n";
    html += Figure(pooled.KappaText, "alignment kappa");
    // The optional figures are each left out when absent rather than shown empty. The level is a
    // fraction, so 0.95 is captioned as a 95 % interval.
    if (pooled.CiLow && pooled.CiHigh)
        html += Figure(Fixed(*pooled.CiLow, 3) + " to " + Fixed(*pooled.CiHigh, 3),
                       report::NumberText(facts.Level * 100.0) + " % interval (pairs)");
    if (pooled.KappaRescaled && pooled.NullMean)
        html += Figure(Fixed(*pooled.KappaRescaled, 3),
                       "kappa rescaled to the permutation null (null mean " +
                           Fixed(*pooled.NullMean, 3) + ")");
    // Po is read without a test, unlike the optional figures around it: a pooled row that has a
    // Kappa must have Po as well.
    html += Figure(Fixed(*pooled.Po, 3), "observed agreement");
    if (pooled.CohenKappaPaired)
        html += Figure(Fixed(*pooled.CohenKappaPaired, 3), "Cohen's kappa (paired)");
    if (pooled.KappaMaximum)
        html += Figure(Fixed(*pooled.KappaMaximum, 3), "kappa's maximum given the margins");
    if (pooled.PairedAgreement)
        html += Figure(Fixed(*pooled.PairedAgreement, 3), "agreement of the paired events");
    html += Figure(std::to_string(pooled.N.value_or(0)), "aligned columns N");
    html += Figure(std::to_string(pooled.Agreements.value_or(0)), "agreements");
    html += Figure(std::to_string(okPairs), okPairs == 1 ? "pair" : "pairs");
    return html + "</div>\n";
}

std::string TableSection(const std::vector<TStudyRow>& rows, const TStudyRow& pooled,
                         const TStudyPageFacts& facts) {
    std::string html = "<h2>Every pair</h2>\n<div class=\"wide\">\n<table>\n<thead><tr>";
    // The headings come in two groups, the study's own columns and then the result columns; the
    // cells of a row must follow in the same order and number.
    for (const std::string& column : facts.Columns)
        html += "<th>" + Escape(column) + "</th>";
    for (const std::string_view column : ResultColumns(facts.Timed))
        html += "<th>" + Escape(std::string(column)) + "</th>";
    html += "</tr></thead>\n<tbody>\n";
    auto rowHtml = [&](const TStudyRow& row, bool isPooled) {
        std::string tr = isPooled ? "<tr class=\"pooled\">" : "<tr>";
        for (std::size_t c = 0; c < facts.Columns.size(); ++c) {
            // A row with fewer values than there are columns is filled up with empty cells, or its
            // results would slide under the wrong headings.
            const std::string value = c < row.Values.size() ? row.Values[c] : std::string();
            if (c == facts.IdColumn && row.ReportWritten)
                tr += "<td><a href=\"" + Escape(ReportLink(row)) + "\">" + Escape(value) +
                      "</a></td>";
            else
                tr += "<td>" + Escape(value) + "</td>";
        }
        const auto cells = ResultCells(row, facts.Timed);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The first two result cells are told by position, the status and the message, so a
            // change to the order of ResultCells must be made here as well. After them the type
            // decides: text is aligned left, and anything else, an empty cell included, gets the
            // numeric style.
            if (c == 0)
                tr += "<td class=\"status status-" + Escape(std::string(StatusName(row.Status))) +
                      "\">";
            else if (c == 1)
                tr += "<td class=\"message\">";
            else if (std::holds_alternative<std::string>(cells[c]))
                tr += "<td>";
            else
                tr += "<td class=\"num\">";
            tr += CellHtml(cells[c]) + "</td>";
        }
        return tr + "</tr>\n";
    };
    for (const TStudyRow& row : rows)
        html += rowHtml(row, false);
    // The pooled row goes through the same function as the pairs, so its cells stay under the same
    // headings.
    html += rowHtml(pooled, true);
    return html + "</tbody>\n</table>\n</div>\n";
}

std::string IntervalNote(const TStudyPageFacts& facts) {
    // No replicates means that intervals were switched off, so the explanation of how they are
    // made would not apply.
    if (facts.Replicates <= 0)
        return "<p class=\"note\">Intervals are off (--bootstrap 0).</p>\n";
    return "<p class=\"note\">Intervals: " + report::NumberText(facts.Level * 100.0) +
           " %, over fewer than " + std::to_string(FewUnits) +
           " units the jackknife-t (&#954; &#177; t<sub>n&#8722;1</sub> &#183; jackknife "
           "standard error), from " +
           std::to_string(FewUnits) +
           " units on the percentile "
           "bootstrap, " +
           std::to_string(facts.Replicates) + " replicates; a pair's interval is over its " +
           Escape(facts.Unit) +
           "s, the pooled interval over whole pairs. A pair in red, marked below, was picked "
           "by a screen, not a test: its interval at the Bonferroni-adjusted level 1 &#8722; "
           "&#945;/m (m the ok pairs) lies wholly below the pooled interval of the other pairs, "
           "the pair itself left out. The table's numbers are rounded here; "
           "the CSV and JSON tables hold them at full precision.</p>\n";
}

} // namespace

std::string StudyPageHtml(const std::vector<TStudyRow>& rows, const TStudyRow& pooled,
                          const TStudyPageFacts& facts) {
    // Counted with the IsPooled test rather than by status, so the figure is the number of rows
    // that test accepts.
    const std::size_t okPairs = static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [](const TStudyRow& row) { return IsPooled(row); }));
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                       "<title>Agreement study</title>\n";
    // The page's own rules are passed in to follow the shared ones, since of two equally specific
    // CSS rules the later wins.
    html += report::PageStyle(PageRules);
    html += "</head>\n<body>\n<h1>Agreement study</h1>\n<p class=\"lead\">" + Escape(Lead(rows)) +
            "</p>\n";
    html += PooledSection(pooled, facts, okPairs);
    html += "<h2>Kappa of every pair, lowest first</h2>\n";
    const TForestPlot plot(rows, pooled);
    // With nothing plotted the note on intervals is left out together with the picture; the table
    // still lists the pairs, so those without a kappa are not lost from the page.
    if (plot.Empty())
        html += "<p>No pair has a kappa to plot.</p>\n";
    else
        html += plot.Svg() + IntervalNote(facts);
    html += TableSection(rows, pooled, facts);
    html += "<p class=\"note\">Written by varnik-cli batch.</p>\n";
    return html + "</body>\n</html>\n";
}

} // namespace varnik::cli
