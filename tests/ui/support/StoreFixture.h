#pragma once
// The tests' own look into the settings store: the same INI file the program uses, read
// and written directly, and emptied before every test.

#include <QDir>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<QSettings> OpenRawStore() {
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Varnik for Window"));
    store->setFallbacksEnabled(false);
    return store;
}

// Where the store lives: the file named after the key in the configuration folder.
inline QString StoreFileName() {
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
        .filePath(QStringLiteral("Varnik for Window.ini"));
}

inline void PutStored(const QString& name, const QVariant& value) {
    const auto store = OpenRawStore();
    store->setValue(QStringLiteral("Varnik/") + name, value);
}

inline QVariant Stored(const QString& name) {
    return OpenRawStore()->value(QStringLiteral("Varnik/") + name);
}

inline bool SectionExists() {
    return OpenRawStore()->childGroups().contains(QStringLiteral("Varnik"));
}

class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        const auto store = OpenRawStore();
        store->clear();
        store->sync();
    }
};
