#include "ui/StudyChoices.h"

#include "import/SourceFormat.h"
#include "import/SourceRead.h"
#include "import/TableText.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <string>

namespace varnik::ui {
namespace {

QStringList BorisObservations(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject() || !document.object().value(QStringLiteral("observations")).isObject())
        return {};
    return document.object().value(QStringLiteral("observations")).toObject().keys();
}

QStringList ElanTiers(const QByteArray& text) {
    QStringList tiers;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("TIER"))
            tiers.append(xml.attributes().value(QStringLiteral("TIER_ID")).toString());
    }
    return xml.hasError() ? QStringList() : tiers;
}

// The observer column's names in order of first appearance; none without that column.
QStringList TidyObservers(const QString& path, const QByteArray& text) {
    const std::string local = QFile::encodeName(path).toStdString();
    const std::string_view whole(text.constData(), static_cast<std::size_t>(text.size()));
    QStringList observers;
    int column = -1;
    try {
        sources::ForEachRecord(
            whole, sources::DelimiterOf(local, whole), [&](varnik::TCsvRecord& record) {
                if (column < 0) {
                    for (std::size_t i = 0; i < record.Fields.size(); ++i)
                        if (record.Fields[i] == "observer")
                            column = static_cast<int>(i);
                    if (column < 0)
                        column = static_cast<int>(record.Fields.size());
                    return;
                }
                if (static_cast<std::size_t>(column) >= record.Fields.size())
                    return;
                const QString name =
                    QString::fromStdString(record.Fields[static_cast<std::size_t>(column)]);
                if (!name.isEmpty() && !observers.contains(name))
                    observers.append(name);
            });
    } catch (const std::exception&) {
        return {};
    }
    return observers;
}

} // namespace

bool IsStudySource(const QString& path) {
    const std::string local = QFile::encodeName(path).toStdString();
    try {
        return sources::DetectFormat(local, sources::ReadSourceText(local)) != nullptr;
    } catch (const std::exception&) {
        return false; // the pair's road says what is wrong with it
    }
}

TStudyChoices StudyChoicesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    if (const QStringList observations = BorisObservations(text); !observations.isEmpty())
        return {TStudyChoices::TKind::Observations, observations};
    if (path.endsWith(QLatin1String(".eaf"), Qt::CaseInsensitive))
        return {TStudyChoices::TKind::Tiers, ElanTiers(text)};
    if (const QStringList observers = TidyObservers(path, text); !observers.isEmpty())
        return {TStudyChoices::TKind::Observers, observers};
    return {};
}

} // namespace varnik::ui
