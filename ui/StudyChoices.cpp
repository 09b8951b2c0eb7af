/*
 * Asks the import's functions what a source offers to choose from and hands the answer on in Qt
 * types. A single path is converted by way of KindOf; a list of paths repeats that step path by
 * path and merges the results. A kind that comes with no names is reported as None, so callers can
 * treat the two alike. IsStudySource answers a separate question by running format detection on
 * the source's text.
 */
#include "ui/StudyChoices.h"

#include "import/SourceContainers.h"
#include "import/SourceFormat.h"
#include "import/SourceRead.h"

#include <QFile>

#include <string>

namespace varnik::ui {
namespace {

TStudyChoices::TKind KindOf(sources::TSourceChoices::TKind kind) {
    switch (kind) {
    case sources::TSourceChoices::TKind::Observations:
        return TStudyChoices::TKind::Observations;
    case sources::TSourceChoices::TKind::Tiers:
        return TStudyChoices::TKind::Tiers;
    case sources::TSourceChoices::TKind::Observers:
        return TStudyChoices::TKind::Observers;
    case sources::TSourceChoices::TKind::None:
        break;
    }
    return TStudyChoices::TKind::None;
}

} // namespace

bool IsStudySource(const QString& path) {
    const std::string local = QFile::encodeName(path).toStdString();
    try {
        // A null result means that no format claims the text.
        return sources::DetectFormat(local, sources::UnpackedSourceText(
                                                local, sources::ReadSourceText(local))) != nullptr;
    } catch (const std::exception&) {
        return false; // the pair's road says what is wrong with it
    }
}

// The import's own reading of the source: the window lists what the command line would read.
TStudyChoices StudyChoicesOf(const QString& path) {
    const sources::TSourceChoices choices =
        sources::SourceChoicesOf(QFile::encodeName(path).toStdString());
    TStudyChoices study{KindOf(choices.Kind), {}};
    for (const std::string& name : choices.Names)
        study.Names.append(QString::fromStdString(name));
    if (study.Names.isEmpty())
        study.Kind = TStudyChoices::TKind::None;
    return study;
}

TStudyChoices StudyChoicesOf(const QStringList& paths) {
    TStudyChoices study;
    study.Sources = static_cast<int>(paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const TStudyChoices one = StudyChoicesOf(paths[i]);
        // The first source sets the kind; one that differs, even by having nothing to choose,
        // empties the whole answer except for the count of sources.
        if (i > 0 && one.Kind != study.Kind)
            return {TStudyChoices::TKind::None, {}, study.Sources};
        study.Kind = one.Kind;
        for (const QString& name : one.Names) {
            // Tiers A, B in one file and B, C in the next give A, B, C.
            if (!study.Names.contains(name))
                study.Names.append(name);
        }
    }
    return study;
}

} // namespace varnik::ui
