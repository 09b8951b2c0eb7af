#pragma once
// The six settings in the per-user store: the key "Software\Varnik for Window" in the
// current user's registry on Windows, an INI file "Varnik for Window.ini" in the user's
// configuration folder elsewhere ($XDG_CONFIG_HOME, else ~/.config). One section,
// "Varnik", holds the six values, all as text. The store is opened for one pass of reading
// or writing and closed right after it.

#include "core/run/PairReport.h"
#include "core/state/AnalysisOptions.h"
#include "ui/OptionSettings.h"

#include <QString>

namespace varnik::ui {

// The data directory, kept and written back but used by nothing, beside the five options.
struct TVarnikSettings {
    QString DataDirectory = QStringLiteral("C:\\");
    TOptionSettings Options;
};

// How the agreement report saved from the window draws the kappa's interval and its chance
// baseline: the report's own defaults until the user changes them in the Run options. They are
// kept in the same section, after the six values, as "IntervalLevel" (a fraction such as
// "0.95"), "IntervalUnit" ("segment" or "session"), "IntervalReplicates" and
// "BaselineReplicates".
struct TReportSettings {
    double IntervalLevel = varnik::TPairReportOptions{}.Bootstrap.Level;
    varnik::TBootstrapUnit IntervalUnit = varnik::TPairReportOptions{}.Unit;
    int IntervalReplicates = varnik::TPairReportOptions{}.Bootstrap.Replicates;
    int BaselineReplicates = varnik::TPairReportOptions{}.Null.Replicates;

    bool operator==(const TReportSettings&) const = default;
};

// The most replicates the dialog and the store take, as varnik-cli takes them.
constexpr int MaxReportReplicates = 1000000;
// The fewest interval replicates they take besides 0 (no interval), as varnik-cli --bootstrap:
// fewer put the interval's bounds on a handful of order statistics.
constexpr int MinIntervalReplicates = 100;

// Whether n interval replicates are taken: 0, or MinIntervalReplicates..MaxReportReplicates.
constexpr bool IntervalReplicatesTaken(int n) {
    return n == 0 || (n >= MinIntervalReplicates && n <= MaxReportReplicates);
}

// Reads "Data Directory", "ShowAlign", "ShowDLPMatrices", "ShowKappaTable", "OutputWidth"
// and "TieRule", in that order. A value that is missing, not text, or (for a number or a
// Boolean) not a whole 32-bit number keeps its default; a Boolean is true for any whole
// number other than 0. Values are not range-checked. Never throws.
TVarnikSettings ReadVarnikSettings();

// Writes the six values in the same order: the directory as it is, the Booleans as "1" or
// "0", the numbers in decimal. False when the store could not be written. Never throws.
bool WriteVarnikSettings(const TVarnikSettings& values);

// Reads the report's four values. One that is missing, not text, or out of its range (a level
// not strictly between 0 and 1, another unit, replicates outside 0..MaxReportReplicates, interval
// replicates that IntervalReplicatesTaken refuses) keeps its default. Never throws.
TReportSettings ReadReportSettings();

// Writes the four values; false when the store could not be written. Never throws.
bool WriteReportSettings(const TReportSettings& values);

} // namespace varnik::ui
