#pragma once
// A study's figures beside the pages: a timed study's kappa and interval above a table of its
// sessions with their events and kappas, or a batch study's pooled figures above its pairs,
// sortable by any column. Docked in the main window and hidden until a study has run, so the
// pair's road looks as it always did.

#include <QDockWidget>
#include <QStringList>

#include <cstddef>
#include <string>

class QLabel;
class QTableWidget;

namespace varnik {
struct TTeamStudyResult;
}

namespace varnik::ui {

struct TWindowBatch;
struct TWindowTeam;
struct TWindowStudy;

class TStudyFigures : public QDockWidget {
    Q_OBJECT

public:
    // Object names: StudyFigures, StudySummary (the study's line) and StudyTable.
    explicit TStudyFigures(QWidget* parent);

    // Shows study's figures (it has run) and the dock; a team's as ShowTeam shows them.
    void ShowStudy(const TWindowStudy& study);
    // Shows a batch study's figures (it has run): the pooled kappa and interval above a row
    // per pair with its status, kappa and interval (its message on hover).
    void ShowBatch(const TWindowBatch& study);
    // Shows a team study's figures (it has its study): the team kappa and the mean of the
    // pairwise kappas with their intervals and the team without each observer (flagged where
    // it agrees better) above a row per pair of observers with its kappa and interval.
    void ShowTeam(const TWindowTeam& team);
    // Empties and hides the dock.
    void Clear();

private:
    void ShowTeamStudy(const TTeamStudyResult& study, const std::string& separator);
    void BeginRows(const QStringList& columns, std::size_t rows);
    void EndRows(const QString& summary);

    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
};

} // namespace varnik::ui
