#pragma once
// What a study's source offers to choose from before it is read: a BORIS project's
// observations, an ELAN file's tiers or a tidy table's observers, in the source's order. The
// import itself checks the choice; this only lists the names for the user to pick two.

#include <QString>
#include <QStringList>

namespace varnik::ui {

struct TStudyChoices {
    enum class TKind { None, Observations, Tiers, Observers };

    TKind Kind = TKind::None;
    QStringList Names;

    // A BORIS project's observations may also be paired by their media file.
    bool CanPairByMedia() const { return Kind == TKind::Observations; }
};

// A file the import reads as a study's source (its format claims it), not an event file: given
// alone on the command line or dropped, it opens as File, Open study… opens it.
bool IsStudySource(const QString& path);

// Nothing to choose (Kind None) when the source is of another kind or cannot be read: the
// import then says what is wrong with it.
TStudyChoices StudyChoicesOf(const QString& path);

} // namespace varnik::ui
