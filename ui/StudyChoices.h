#pragma once
// What a study's source offers to choose from before it is read: a BORIS project's
// observations, an ELAN file's tiers or a tidy table's observers, in the source's order. The
// import itself checks the choice; this only lists the names for the user to pick two (or
// three or more, a team).

#include <QString>
#include <QStringList>

namespace varnik::ui {

struct TStudyChoices {
    enum class TKind { None, Observations, Tiers, Observers };

    TKind Kind = TKind::None;
    QStringList Names;
    // How many sources the names are of: of several, one tier may be each file's.
    int Sources = 1;

    // A BORIS project's observations may also be paired by their media file.
    bool CanPairByMedia() const { return Kind == TKind::Observations; }
    // A BORIS project's subject, state events and modifiers apply.
    bool HasBorisOptions() const { return Kind == TKind::Observations; }
    // How many names the import takes: two (a pair), three or more (a team), or of several
    // files one tier that each has.
    bool TakesCount(qsizetype checked) const {
        return checked >= 2 || (checked == 1 && Kind == TKind::Tiers && Sources > 1);
    }
    // A team: three or more names, or one tier of each of three or more files.
    bool MakesTeam(qsizetype checked) const {
        return checked >= 3 || (checked == 1 && Kind == TKind::Tiers && Sources > 2);
    }
};

// A file the import reads as a study's source (its format claims it), not an event file: given
// alone on the command line or dropped, it opens as File, Open study… opens it.
bool IsStudySource(const QString& path);

// Nothing to choose (Kind None) when the source is of another kind or cannot be read: the
// import then says what is wrong with it.
TStudyChoices StudyChoicesOf(const QString& path);
// Of several sources: every name any of them offers, once, in the sources' order; nothing to
// choose when they are of different kinds.
TStudyChoices StudyChoicesOf(const QStringList& paths);

} // namespace varnik::ui
