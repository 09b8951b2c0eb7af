#include "ui/SettingsStore.h"

#include "core/align/Weights.h"
#include "core/base/Errors.h"

#include <QSettings>
#include <QVariant>

#include <memory>

namespace {

const QString Section = QStringLiteral("Varnik");
const QString DataDirectoryName = QStringLiteral("Data Directory");
const QString ShowAlignName = QStringLiteral("ShowAlign");
const QString ShowDLPMatricesName = QStringLiteral("ShowDLPMatrices");
const QString ShowKappaTableName = QStringLiteral("ShowKappaTable");
const QString OutputWidthName = QStringLiteral("OutputWidth");
const QString TieRuleName = QStringLiteral("TieRule");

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
    store->beginGroup(Section);
    return store;
}

// The stored text; the default when the value is missing or is not text.
QString ReadText(const QSettings& store, const QString& name, const QString& fallback) {
    const QVariant value = store.value(name);
    if (value.typeId() != QMetaType::QString)
        return fallback;
    return value.toString();
}

int ReadInteger(const QSettings& store, const QString& name, int fallback) {
    const QVariant value = store.value(name);
    if (value.typeId() != QMetaType::QString)
        return fallback;
    try {
        return varnik::ParseInteger(value.toString().toStdString());
    } catch (const varnik::ConversionError&) {
        return fallback;
    }
}

bool ReadBoolean(const QSettings& store, const QString& name, bool fallback) {
    return ReadInteger(store, name, fallback ? 1 : 0) != 0;
}

QString BooleanText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TVarnikSettings ReadVarnikSettings() {
    TVarnikSettings values;
    try {
        const std::unique_ptr<QSettings> store = OpenStore();
        TOptionSettings& options = values.Options;
        values.DataDirectory = ReadText(*store, DataDirectoryName, values.DataDirectory);
        options.ShowAlign = ReadBoolean(*store, ShowAlignName, options.ShowAlign);
        options.ShowDLPMatrices = ReadBoolean(*store, ShowDLPMatricesName, options.ShowDLPMatrices);
        options.ShowKappaTable = ReadBoolean(*store, ShowKappaTableName, options.ShowKappaTable);
        options.OutputWidth = ReadInteger(*store, OutputWidthName, options.OutputWidth);
        options.TieRule = ReadInteger(*store, TieRuleName, options.TieRule);
    } catch (...) {
        // Start-up goes on: what was read stays, the rest keeps its default.
    }
    return values;
}

bool WriteVarnikSettings(const TVarnikSettings& values) {
    try {
        const std::unique_ptr<QSettings> store = OpenStore();
        const TOptionSettings& options = values.Options;
        store->setValue(DataDirectoryName, values.DataDirectory);
        store->setValue(ShowAlignName, BooleanText(options.ShowAlign));
        store->setValue(ShowDLPMatricesName, BooleanText(options.ShowDLPMatrices));
        store->setValue(ShowKappaTableName, BooleanText(options.ShowKappaTable));
        store->setValue(OutputWidthName, QString::number(options.OutputWidth));
        store->setValue(TieRuleName, QString::number(options.TieRule));
        store->sync();
        return store->status() == QSettings::NoError;
    } catch (...) {
        // The close goes on without the settings.
        return false;
    }
}
