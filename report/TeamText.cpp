/*
 * Lays out a team study as lines of tab-separated text. TeamTextLines builds a TTeamText for one
 * call, and Lines appends the observers, the pairs, the team figures, the leave-one-out rows and
 * the tallies in that order. The small private methods turn optional figures into text, giving a
 * word or the stored reason where there is no number, and put the decimal separator in.
 */
#include "report/TeamText.h"

#include "core/agreement/Agreement.h"
#include "report/ReportText.h"

#include <cmath>

namespace varnik::report {
namespace {

class TTeamText {
public:
    // The study is held by reference and must outlive the object; the separator is copied into a
    // string of its own.
    TTeamText(const TTeamStudyResult& study, std::string_view separator)
        : study_(study), separator_(separator) {}

    std::vector<std::string> Lines() {
        Line("Observers\t" + ObserverList());
        if (study_.Reference)
            Line("Reference\t" + Name(*study_.Reference));
        Line("");
        // The double tab leaves a column for the second observer's name, as each pair's row begins
        // with two names.
        Line("Pair\t\tKappa\t" + IntervalHeading(Level()) + "\tNull p");
        for (const TTeamPairFigures& pair : study_.Pairs)
            Line(Name(pair.First) + "\t" + Name(pair.Second) + "\t" + Figure(pair.Figure) + "\t" +
                 PValue(pair.Null));
        Line("");
        Line("Team kappa = " + Figure(study_.Team) + "\tnull p " + PValue(study_.TeamNull));
        Line("Mean of pairwise kappas = " + Figure(study_.Mean));
        Line("");
        Line("Without\tTeam kappa\tDifference\t" + IntervalHeading(study_.LeaveOneOutLevel) +
             "\tFlag");
        for (const TLeaveOneOut& row : study_.LeaveOneOut)
            Line(Name(row.Observer) + "\t" + Kappa(row.Kappa) + "\t" + Number(row.Difference, 2) +
                 "\t" + Interval(row.DifferenceInterval) + "\t" +
                 (row.Flagged ? "lowers the agreement" : row.Reason));
        Line("");
        Line("Observer\tEvents\tOmissions\tCommissions");
        for (const TObserverTallies& observer : study_.ObserverTallies)
            Line(Name(observer.Observer) + "\t" + std::to_string(observer.Coded[0]) + "\t" +
                 std::to_string(observer.All.Omissions[0]) + "\t" +
                 std::to_string(observer.All.Commissions[0]));
        // Moves the collected lines out, so Lines is good for one call per object.
        return std::move(lines_);
    }

private:
    void Line(std::string line) { lines_.push_back(std::move(line)); }

    std::string Name(std::size_t observer) const { return study_.Observers[observer]; }

    std::string ObserverList() const {
        std::string list;
        for (const std::string& name : study_.Observers)
            list += (list.empty() ? "" : ", ") + name;
        return list;
    }

    // Without a team interval the heading still needs a level, and 0.95 stands in.
    double Level() const { return study_.Team.Interval ? study_.Team.Interval->Level : 0.95; }

    std::string IntervalHeading(double level) const {
        // Rounds to a tenth of a percent: 0.95 becomes 950, then 95; 0.975 becomes 97.5, written
        // 97,5 with a comma as separator.
        return Localised(NumberText(std::round(level * 1000.0) / 10.0)) + "% interval";
    }

    std::string Localised(std::string text) const {
        // Only the first point is replaced, so the text passed in must be a single number; one
        // without a point comes back unchanged.
        const std::size_t point = text.find('.');
        if (point != std::string::npos)
            text.replace(point, 1, separator_);
        return text;
    }

    std::string Number(const std::optional<double>& value, int decimals) const {
        return value ? Localised(Fixed(*value, decimals)) : "undefined";
    }

    std::string Kappa(const std::optional<double>& kappa) const {
        return kappa ? FormatKappa(*kappa, separator_) : "undefined";
    }

    std::string Interval(const std::optional<TKappaInterval>& interval) const {
        if (!interval)
            return "none";
        // An interval that was computed but is undefined shows its reason, while one that is
        // absent shows "none"; PValue keeps the same distinction.
        if (!interval->Defined)
            return interval->Reason;
        return Number(interval->Low, 2) + " to " + Number(interval->High, 2);
    }

    std::string Figure(const TTeamFigure& figure) const {
        // Yields two columns, kappa and interval, so a heading above it must allow for both.
        return Kappa(figure.Kappa) + "\t" + Interval(figure.Interval);
    }

    std::string PValue(const std::optional<TKappaNull>& null) const {
        if (!null)
            return "none";
        if (!null->Defined)
            return null->Reason;
        return Number(null->PValue, 3);
    }

    const TTeamStudyResult& study_;
    std::string separator_;
    std::vector<std::string> lines_;
};

} // namespace

std::vector<std::string> TeamTextLines(const TTeamStudyResult& study,
                                       std::string_view decimalSeparator) {
    return TTeamText(study, decimalSeparator).Lines();
}

} // namespace varnik::report
