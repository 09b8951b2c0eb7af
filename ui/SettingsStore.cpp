/*
 * Keeps the window's settings between runs, in two independent sets that share one section: the
 * general options and the agreement report's values. Each public function opens the store through
 * OpenStore(), makes one pass and lets it close on return. Reading starts from a struct full of
 * defaults and hands each default to a helper as the fallback, so one bad entry costs only itself.
 * Values are written as text because the readers refuse other types. Exceptions end here: a reader
 * returns what it has so far, a writer returns false.
 */
#include "ui/SettingsStore.h"

#include "core/align/Weights.h"
#include "core/base/Errors.h"

#include <QSettings>
#include <QVariant>

#include <memory>

namespace varnik::ui {

namespace {

// These names are the keys in stores that users already have. After renaming one, its saved value
// is no longer found and the default comes back.
const QString Section = QStringLiteral("Varnik");
const QString DataDirectoryName = QStringLiteral("Data Directory");
const QString ShowAlignName = QStringLiteral("ShowAlign");
const QString ShowDLPMatricesName = QStringLiteral("ShowDLPMatrices");
const QString ShowKappaTableName = QStringLiteral("ShowKappaTable");
const QString OutputWidthName = QStringLiteral("OutputWidth");
const QString TieRuleName = QStringLiteral("TieRule");
const QString IntervalLevelName = QStringLiteral("IntervalLevel");
const QString IntervalUnitName = QStringLiteral("IntervalUnit");
const QString IntervalReplicatesName = QStringLiteral("IntervalReplicates");
const QString BaselineReplicatesName = QStringLiteral("BaselineReplicates");

// Opens the store for one pass, inside the section; it is closed (and written) when the
// object is destroyed.
std::unique_ptr<QSettings> OpenStore() {
#ifdef Q_OS_WIN
    auto store = std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Varnik for Window"), QSettings::NativeFormat);
#else
    // No application name: the file is named after the key alone.
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Varnik for Window"));
#endif
    // Only the current user's values count, never machine-wide ones.
    store->setFallbacksEnabled(false);
    // Every name used afterwards is looked up below this group, so TieRuleName means
    // "Varnik/TieRule". The group stays open for the life of the object.
    store->beginGroup(Section);
    return store;
}

// The stored text; the default when the value is missing or is not text.
QString ReadText(const QSettings& store, const QString& name, const QString& fallback) {
    const QVariant value = store.value(name);
    // A missing value has no type and fails here too. So does a registry number, or an INI entry
    // with an unquoted comma, which Qt reads as a list.
    if (value.typeId() != QMetaType::QString)
        return fallback;
    return value.toString();
}

// Tests the type itself instead of calling ReadText, since the fallback is a number and not a
// text.
int ReadInteger(const QSettings& store, const QString& name, int fallback) {
    const QVariant value = store.value(name);
    if (value.typeId() != QMetaType::QString)
        return fallback;
    try {
        return varnik::ParseInteger(value.toString().toStdString());
    } catch (const varnik::ConversionError&) {
        // Only a failed conversion gives the fallback; another exception goes on to the public
        // function and ends its pass.
        return fallback;
    }
}

// The default travels through ReadInteger as 1 or 0, so a missing value with default true comes
// back as 1 and then as true.
bool ReadBoolean(const QSettings& store, const QString& name, bool fallback) {
    return ReadInteger(store, name, fallback ? 1 : 0) != 0;
}

// Checks only the outer range: 2000000 gives the fallback, but 50 passes. The gap between 0 and
// MinIntervalReplicates holds for the interval alone and is checked in ReadReportSettings.
int ReadReplicates(const QSettings& store, const QString& name, int fallback) {
    const int value = ReadInteger(store, name, fallback);
    return value >= 0 && value <= MaxReportReplicates ? value : fallback;
}

// A fraction written with a full stop, whatever the user's locale.
double ReadLevel(const QSettings& store, const QString& name, double fallback) {
    bool isNumber = false;
    const double value = ReadText(store, name, QString()).toDouble(&isNumber);
    return isNumber && value > 0.0 && value < 1.0 ? value : fallback;
}

varnik::TBootstrapUnit ReadUnit(const QSettings& store, const QString& name,
                                varnik::TBootstrapUnit fallback) {
    const QString text = ReadText(store, name, QString());
    for (const varnik::TBootstrapUnit unit :
         {varnik::TBootstrapUnit::Segment, varnik::TBootstrapUnit::Session}) {
        // Compares with the same names that WriteReportSettings stores, so what was written is
        // found again. Case counts.
        if (text == QLatin1String(varnik::BootstrapUnitName(unit)))
            return unit;
    }
    return fallback;
}

// Digits rather than words, because ReadBoolean reads the value back as an integer.
QString BooleanText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TVarnikSettings ReadVarnikSettings() {
    TVarnikSettings values;
    try {
        // Opened inside the try, so a failure to open leaves all the defaults in place.
        const std::unique_ptr<QSettings> store = OpenStore();
        TOptionSettings& options = values.Options;
        values.DataDirectory = ReadText(*store, DataDirectoryName, values.DataDirectory);
        options.ShowAlign = ReadBoolean(*store, ShowAlignName, options.ShowAlign);
        options.ShowDLPMatrices = ReadBoolean(*store, ShowDLPMatricesName, options.ShowDLPMatrices);
        options.ShowKappaTable = ReadBoolean(*store, ShowKappaTableName, options.ShowKappaTable);
        options.OutputWidth = ReadInteger(*store, OutputWidthName, options.OutputWidth);
        // Taken without a range check. TRunOpts limits what it selects, so a stored 7 selects its
        // last item.
        options.TieRule = ReadInteger(*store, TieRuleName, options.TieRule);
    } catch (...) {
        // Start-up goes on: what was read stays, the rest keeps its default.
    }
    return values;
}

bool WriteVarnikSettings(const TVarnikSettings& values) {
    try {
        // Only the keys set below change; the report's values in the same section stay as they
        // are.
        const std::unique_ptr<QSettings> store = OpenStore();
        const TOptionSettings& options = values.Options;
        store->setValue(DataDirectoryName, values.DataDirectory);
        store->setValue(ShowAlignName, BooleanText(options.ShowAlign));
        store->setValue(ShowDLPMatricesName, BooleanText(options.ShowDLPMatrices));
        store->setValue(ShowKappaTableName, BooleanText(options.ShowKappaTable));
        // Written as text on purpose: on Windows a plain int would come back from the registry as
        // a number, and ReadInteger would then return the default.
        store->setValue(OutputWidthName, QString::number(options.OutputWidth));
        store->setValue(TieRuleName, QString::number(options.TieRule));
        // setValue() may only change the copy in memory. The status shows a failed write only
        // after sync(), so the order of these two lines matters.
        store->sync();
        return store->status() == QSettings::NoError;
    } catch (...) {
        // The close goes on without the settings.
        return false;
    }
}

TReportSettings ReadReportSettings() {
    TReportSettings values;
    try {
        const std::unique_ptr<QSettings> store = OpenStore();
        values.IntervalLevel = ReadLevel(*store, IntervalLevelName, values.IntervalLevel);
        values.IntervalUnit = ReadUnit(*store, IntervalUnitName, values.IntervalUnit);
        // Held in a local until it passes the second check. A stored 50 gets through
        // ReadReplicates but is refused by IntervalReplicatesTaken, and the default stays.
        const int intervalReplicates =
            ReadReplicates(*store, IntervalReplicatesName, values.IntervalReplicates);
        if (IntervalReplicatesTaken(intervalReplicates))
            values.IntervalReplicates = intervalReplicates;
        // Any count from 0 to MaxReportReplicates will do for the baseline, so no second check
        // follows.
        values.BaselineReplicates =
            ReadReplicates(*store, BaselineReplicatesName, values.BaselineReplicates);
    } catch (...) {
        // What was read stays, the rest keeps its default.
    }
    return values;
}

bool WriteReportSettings(const TReportSettings& values) {
    try {
        const std::unique_ptr<QSettings> store = OpenStore();
        // QString::number writes a full stop in every locale.
        store->setValue(IntervalLevelName, QString::number(values.IntervalLevel));
        // The unit is stored by name, not by its number in the enumeration, so reordering the
        // enumeration does not change what a saved setting means.
        store->setValue(IntervalUnitName,
                        QLatin1String(varnik::BootstrapUnitName(values.IntervalUnit)));
        store->setValue(IntervalReplicatesName, QString::number(values.IntervalReplicates));
        store->setValue(BaselineReplicatesName, QString::number(values.BaselineReplicates));
        // Needed before status() here as well, or a failed write could be reported as a success.
        store->sync();
        return store->status() == QSettings::NoError;
    } catch (...) {
        return false;
    }
}

} // namespace varnik::ui
