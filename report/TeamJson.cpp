// report.json of a team: the keys every report has, over the summed matrices (the team
// kappa's own figures), without a pair's segments, and the "team" section.

#include "core/agreement/Agreement.h"
#include "report/JsonParts.h"
#include "report/ReportJson.h"
#include "report/ReportText.h"
#include "report/TeamReport.h"

namespace varnik::report {
namespace {

using TJson = nlohmann::ordered_json;

TJson IntervalOrNull(const std::optional<TKappaInterval>& interval, TBootstrapUnit unit) {
    return IntervalJson(interval, unit);
}

// The kappa as formatted text, placed beside the full-precision number in a pair's object; an
// undefined kappa gives null in both.
TJson KappaTextOrNull(const std::optional<double>& kappa) {
    return kappa ? TJson(FormatKappa(*kappa, ".")) : TJson(nullptr);
}

// First and Second are indexes into study.Observers. Each braced list of key and value pairs
// becomes one object, and the array keeps the order of study.Pairs.
TJson PairsJson(const TTeamStudyResult& study) {
    TJson pairs = TJson::array();
    for (const TTeamPairFigures& pair : study.Pairs) {
        pairs.push_back({{"observer1", ValidUtf8(study.Observers[pair.First])},
                         {"observer2", ValidUtf8(study.Observers[pair.Second])},
                         {"n", pair.Columns},
                         {"kappa", OrNull(pair.Figure.Kappa)},
                         {"kappa_text", KappaTextOrNull(pair.Figure.Kappa)},
                         {"ci", IntervalOrNull(pair.Figure.Interval, study.Unit)},
                         {"null", KappaNullJson(pair.Null)}});
    }
    return pairs;
}

TJson LeaveOneOutJson(const TTeamStudyResult& study) {
    TJson rows = TJson::array();
    for (const TLeaveOneOut& row : study.LeaveOneOut) {
        // Kappa, difference and interval can each be null on their own; the reason is carried
        // along so that a reader can tell why a figure is absent.
        rows.push_back(
            {{"observer", ValidUtf8(study.Observers[row.Observer])},
             {"kappa", OrNull(row.Kappa)},
             {"difference", OrNull(row.Difference)},
             {"ci", row.DifferenceInterval ? IntervalOrNull(row.DifferenceInterval, study.Unit)
                                           : TJson(nullptr)},
             {"flagged", row.Flagged},
             {"reason", TextOrNull(row.Reason)}});
    }
    return rows;
}

// One object per code, from index 1, as index 0 holds the totals that the callers write
// themselves. coded is null for the tallies against a single other observer, where an event count
// would only repeat the observer's own; the "events" key is then left out, not set to null.
TJson CodeTalliesJson(const TTeamStudyResult& study, const std::vector<std::int64_t>* coded,
                      const TObserverVersus& versus) {
    TJson codes = TJson::array();
    for (int c = 1; c <= study.CodeCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        TJson code = {{"code", ValidUtf8(study.Summed.Codes[i])}};
        // Set before the other two counts because ordered_json writes members in the order of
        // insertion.
        if (coded)
            code["events"] = (*coded)[i];
        code["omissions"] = versus.Omissions[i];
        code["commissions"] = versus.Commissions[i];
        codes.push_back(std::move(code));
    }
    return codes;
}

TJson ObserverTalliesJson(const TTeamStudyResult& study) {
    TJson observers = TJson::array();
    for (const TObserverTallies& observer : study.ObserverTallies) {
        TJson against = TJson::array();
        // Other is read without a test, so every entry of Against has to name its observer. The
        // All tallies are handled apart below and need no such name.
        for (const TObserverVersus& versus : observer.Against)
            against.push_back({{"observer", ValidUtf8(study.Observers[*versus.Other])},
                               {"omissions", versus.Omissions[0]},
                               {"commissions", versus.Commissions[0]},
                               {"codes", CodeTalliesJson(study, nullptr, versus)}});
        observers.push_back({{"observer", ValidUtf8(study.Observers[observer.Observer])},
                             {"events", observer.Coded[0]},
                             {"omissions", observer.All.Omissions[0]},
                             {"commissions", observer.All.Commissions[0]},
                             {"codes", CodeTalliesJson(study, &observer.Coded, observer.All)},
                             {"against", std::move(against)}});
    }
    return observers;
}

// Builds the "team" section. Names are repeated in the pairs and tallies instead of being given as
// indexes, so each part can be read without the "observers" array.
TJson TeamJson(const TTeamStudyResult& study) {
    TJson observers = TJson::array();
    for (const std::string& name : study.Observers)
        observers.push_back(ValidUtf8(name));
    return {{"observers", std::move(observers)},
            {"reference", study.Reference ? TJson(ValidUtf8(study.Observers[*study.Reference]))
                                          : TJson(nullptr)},
            {"mean_pairwise_kappa", OrNull(study.Mean.Kappa)},
            {"mean_pairwise_ci", IntervalOrNull(study.Mean.Interval, study.Unit)},
            {"pairs", PairsJson(study)},
            {"leave_one_out_level", study.LeaveOneOutLevel},
            {"leave_one_out", LeaveOneOutJson(study)},
            {"observer_tallies", ObserverTalliesJson(study)}};
}

} // namespace

// Starts from the report of a single pair, built over the team's base report, and then removes or
// adds what differs, so the shared keys come from one place. team.Study must be set, as it is
// dereferenced unchecked.
nlohmann::ordered_json TeamReportJson(const TTeamReport& team) {
    TJson json = ReportJson(TeamBaseReport(team));
    json.erase("segments");
    // Without event files the counts taken from events would say nothing, so the keys are removed
    // from every file entry. The loop takes a reference because it edits the entries in place.
    if (!team.EventFiles) {
        for (TJson& file : json["files"]) {
            file.erase("events");
            file.erase("sessions");
            file.erase("segments");
        }
    }
    if (team.Tolerance)
        json["parameters"]["tolerance_seconds"] = *team.Tolerance;
    // Added after the shared keys, so the section comes last in the document.
    json["team"] = TeamJson(*team.Study);
    return json;
}

} // namespace varnik::report
