/*
 * Shows a finished study in a dock, as a summary text above a sortable table. ShowStudy, ShowBatch
 * and the shared ShowTeamStudy take the same path: BeginRows stops sorting and sizes the table,
 * the method fills the cells, and EndRows sorts, sets the summary and shows the dock. Decimals in
 * the summary take the user's separator, while numbers in the table are kept as doubles. Missing
 * figures appear as 0/0, a reason or an empty cell.
 */
#include "ui/StudyFigures.h"

#include "core/agreement/Agreement.h"
#include "core/base/DecimalText.h"
#include "report/Report.h"
#include "report/ReportText.h"
#include "report/TimedReport.h"
#include "ui/BatchStudy.h"
#include "ui/TimedStudy.h"
#include "ui/WindowTeam.h"

#include <QHeaderView>

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace varnik::ui {
namespace {

const QStringList Columns = {QStringLiteral("Session"), QStringLiteral("Events 1"),
                             QStringLiteral("Events 2"), QStringLiteral("Kappa")};
const QStringList TeamColumns = {QStringLiteral("Pair"), QStringLiteral("Kappa"),
                                 QStringLiteral("Low"), QStringLiteral("High")};
const QStringList PairColumns = {QStringLiteral("Pair"), QStringLiteral("Status"),
                                 QStringLiteral("Kappa"), QStringLiteral("Low"),
                                 QStringLiteral("High")};

// Numbers sort as numbers; an undefined kappa shows as 0/0 and sorts before every kappa.
QTableWidgetItem* NumberItem(double value) {
    auto* item = new QTableWidgetItem;
    // Stored as a double and not as text, the value is compared by number: 9 comes before 10,
    // where as text 10 would come first.
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* KappaItem(const TAgreementSummary& agreement) {
    if (!agreement.Kappa)
        return new QTableWidgetItem(QStringLiteral("0/0"));
    return NumberItem(*agreement.Kappa);
}

// Figures as the Notes write them: with the user's decimal separator.
QString WithSeparator(std::string text, const std::string& separator) {
    // Only the first point is replaced, which is enough for a single number: 0.8123 with a comma
    // gives 0,8123. Text without a point comes back unchanged.
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, separator);
    return QString::fromStdString(text);
}

QString IntervalText(double level, double low, double high, const std::string& separator) {
    // The level is a fraction, so 0.95 is passed on as 95. The text opens with a semicolon because
    // it is added to a finished figure.
    return QStringLiteral("; %1 % interval %2 to %3")
        .arg(WithSeparator(report::NumberText(level * 100.0), separator),
             WithSeparator(FormatDecimal(low, std::chars_format::fixed, 4), separator),
             WithSeparator(FormatDecimal(high, std::chars_format::fixed, 4), separator));
}

QString SummaryText(const TWindowStudy& study) {
    const std::string& separator = study.Options.Run.Analysis.DecimalSeparator;
    const TAgreementSummary& summary = study.Report.Run.Summary;
    QString text = QStringLiteral("Kappa = %1 over %2 sessions")
                       .arg(summary.Kappa ? WithSeparator(summary.KappaText, separator)
                                          : QStringLiteral("0/0"))
                       .arg(study.Report.Run.Sessions.size());
    const std::optional<TKappaInterval>& interval = study.Report.Interval;
    // A defined interval is written with its bounds and an undefined one with its reason; when
    // none is set the line ends after the sessions.
    if (interval && interval->Defined)
        text += IntervalText(interval->Level, interval->Low, interval->High, separator);
    else if (interval)
        text += QStringLiteral("; no interval: %1").arg(QString::fromStdString(interval->Reason));
    return text;
}

// A figure the row may lack (a rejected pair, no interval) is an empty cell, sorted first.
QTableWidgetItem* OptionalNumberItem(const std::optional<double>& value) {
    return value ? NumberItem(*value) : new QTableWidgetItem;
}

QString BatchSummaryText(const TWindowBatch& study) {
    const std::string& separator = study.Options.Pair.Analysis.DecimalSeparator;
    const TStudyRow& pooled = study.Pooled;
    // A team row is not pooled: its pairs share observers.
    const auto pairs = std::count_if(study.Rows.begin(), study.Rows.end(),
                                     [](const TStudyRow& row) { return IsPooled(row); });
    // A single team row changes the wording, since not all rows are then pairs. With 3 pooled rows
    // of 5 the line reads "over 3 pairs of 5 rows", or without a team "over 3 of 5 pairs".
    const bool teams = std::any_of(study.Rows.begin(), study.Rows.end(),
                                   [](const TStudyRow& row) { return row.Team; });
    QString text =
        (teams ? QStringLiteral("Pooled kappa = %1 over %2 pairs of %3 rows")
               : QStringLiteral("Pooled kappa = %1 over %2 of %3 pairs"))
            .arg(pooled.Kappa ? WithSeparator(pooled.KappaText, separator) : QStringLiteral("0/0"))
            .arg(pairs)
            .arg(study.Rows.size());
    // The bounds come from the pooled row but the level from the study's options; with either
    // bound missing no interval is written.
    if (pooled.CiLow && pooled.CiHigh)
        text += IntervalText(study.Options.Pair.Bootstrap.Level, *pooled.CiLow, *pooled.CiHigh,
                             separator);
    return text;
}

// A kappa as the team's Notes lines write it.
QString KappaText(const std::optional<double>& kappa, const std::string& separator) {
    return kappa ? QString::fromStdString(FormatKappa(*kappa, separator)) : QStringLiteral("0/0");
}

QString TeamIntervalText(const TTeamFigure& figure, const std::string& separator) {
    // With no interval set the result is empty, so the caller can append it to its line without a
    // test.
    if (!figure.Interval)
        return {};
    if (!figure.Interval->Defined)
        return QStringLiteral("; no interval: %1")
            .arg(QString::fromStdString(figure.Interval->Reason));
    return IntervalText(figure.Interval->Level, figure.Interval->Low, figure.Interval->High,
                        separator);
}

// An observer without whom the team agrees better (the whole interval of the difference
// above 0) is flagged.
QString LeaveOneOutText(const TLeaveOneOut& left, const std::vector<std::string>& observers,
                        const std::string& separator) {
    // Observer is an index into observers, so both must come from the same study.
    const QString name = QString::fromStdString(observers[left.Observer]);
    // The sentence needs both figures; with either missing the reason takes their place.
    if (!left.Kappa || !left.Difference)
        return QStringLiteral("Without %1: %2").arg(name, QString::fromStdString(left.Reason));
    QString text = QStringLiteral("Without %1: team kappa %2, difference %3")
                       .arg(name, KappaText(left.Kappa, separator),
                            WithSeparator(report::Fixed(*left.Difference, 2), separator));
    if (left.Flagged)
        text += QStringLiteral("; lowers the agreement");
    return text;
}

QString TeamSummaryText(const TTeamStudyResult& study, const std::string& separator) {
    QStringList lines;
    // The team's line comes first, then the mean's, then one for each LeaveOneOut entry: three
    // entries give five lines in all.
    lines.append(QStringLiteral("Team kappa = %1 over %2 observers")
                     .arg(KappaText(study.Team.Kappa, separator))
                     .arg(study.Observers.size()) +
                 TeamIntervalText(study.Team, separator));
    lines.append(QStringLiteral("Mean of the pairwise kappas = %1")
                     .arg(KappaText(study.Mean.Kappa, separator)) +
                 TeamIntervalText(study.Mean, separator));
    for (const TLeaveOneOut& left : study.LeaveOneOut)
        lines.append(LeaveOneOutText(left, study.Observers, separator));
    return lines.join(QLatin1Char('\n'));
}

// Low and High are read only from a defined interval; otherwise the result is empty and
// OptionalNumberItem makes an empty cell of it.
std::optional<double> Bound(const std::optional<TKappaInterval>& interval, bool low) {
    if (!interval || !interval->Defined)
        return std::nullopt;
    return low ? interval->Low : interval->High;
}

} // namespace

TStudyFigures::TStudyFigures(QWidget* parent) : QDockWidget(QStringLiteral("Study"), parent) {
    setObjectName(QStringLiteral("StudyFigures"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    summary_ = new QLabel(body);
    summary_->setObjectName(QStringLiteral("StudySummary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_);
    // The session columns are only a start, as BeginRows sets the columns anew for each study.
    table_ = new QTableWidget(0, static_cast<int>(Columns.size()), body);
    table_->setObjectName(QStringLiteral("StudyTable"));
    table_->setHorizontalHeaderLabels(Columns);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(true);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    setWidget(body);
    hide();
}

void TStudyFigures::ShowStudy(const TWindowStudy& study) {
    // A team's study is shown by pairs of observers instead of by sessions, so it takes the team's
    // path and ends here.
    if (study.Team) {
        ShowTeamStudy(study.Team->Team, study.Options.Run.Analysis.DecimalSeparator);
        return;
    }
    // The rows come from the report built here, while the summary is written from study itself.
    // The report must stay alive through the loop, which refers to its sessions.
    const report::TReport figures = report::ReportOf(report::TimedReportOf(
        study.Imported.Study, study.Report, study.Options.Run, study.Sources));
    BeginRows(Columns, figures.Timed->Sessions.size());
    int row = 0;
    for (const report::TSessionFigures& session : figures.Timed->Sessions) {
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(session.Name)));
        table_->setItem(row, 1, NumberItem(static_cast<double>(session.Events1)));
        table_->setItem(row, 2, NumberItem(static_cast<double>(session.Events2)));
        table_->setItem(row, 3, KappaItem(session.Agreement));
        ++row;
    }
    EndRows(SummaryText(study));
}

void TStudyFigures::ShowBatch(const TWindowBatch& study) {
    BeginRows(PairColumns, study.Rows.size());
    int row = 0;
    for (const TStudyRow& pair : study.Rows) {
        auto* id = new QTableWidgetItem(QString::fromStdString(pair.Id));
        id->setToolTip(QString::fromStdString(pair.Message));
        table_->setItem(row, 0, id);
        // The length is passed along with the bytes, so the name need not end in a null character.
        table_->setItem(row, 1,
                        new QTableWidgetItem(QString::fromUtf8(
                            StatusName(pair.Status).data(),
                            static_cast<qsizetype>(StatusName(pair.Status).size()))));
        // A pair without a kappa gets an empty cell here, not the 0/0 that KappaItem writes for a
        // session.
        table_->setItem(row, 2, OptionalNumberItem(pair.Kappa));
        table_->setItem(row, 3, OptionalNumberItem(pair.CiLow));
        table_->setItem(row, 4, OptionalNumberItem(pair.CiHigh));
        ++row;
    }
    EndRows(BatchSummaryText(study));
}

void TStudyFigures::ShowTeam(const TWindowTeam& team) {
    // Run.Study is dereferenced without a test, so the team must have its result before this is
    // called.
    ShowTeamStudy(*team.Run.Study, team.Options.Pair.Analysis.DecimalSeparator);
}

// Shared by ShowStudy and ShowTeam, which differ in where they keep the result and the separator.
// Each pair's First and Second are indexes into study.Observers.
void TStudyFigures::ShowTeamStudy(const TTeamStudyResult& study, const std::string& separator) {
    BeginRows(TeamColumns, study.Pairs.size());
    int row = 0;
    for (const TTeamPairFigures& pair : study.Pairs) {
        table_->setItem(
            row, 0,
            new QTableWidgetItem(QStringLiteral("%1 \u2013 %2")
                                     .arg(QString::fromStdString(study.Observers[pair.First]),
                                          QString::fromStdString(study.Observers[pair.Second]))));
        table_->setItem(row, 1, OptionalNumberItem(pair.Figure.Kappa));
        table_->setItem(row, 2, OptionalNumberItem(Bound(pair.Figure.Interval, true)));
        table_->setItem(row, 3, OptionalNumberItem(Bound(pair.Figure.Interval, false)));
        ++row;
    }
    EndRows(TeamSummaryText(study, separator));
}

// Rows filled in place, then sorted as the user asked.
void TStudyFigures::BeginRows(const QStringList& columns, std::size_t rows) {
    // With sorting on, filling a cell of the sorted column could move its row at once, and the
    // row's remaining cells would land in another one.
    table_->setSortingEnabled(false);
    table_->setColumnCount(static_cast<int>(columns.size()));
    // Labels are set only for columns that exist, so the count comes first: going from 4 session
    // columns to 5 pair columns would otherwise lose the last label.
    table_->setHorizontalHeaderLabels(columns);
    // Rows that remain keep their old items until setItem replaces and deletes them, so a caller
    // must fill every column of every row.
    table_->setRowCount(static_cast<int>(rows));
}

void TStudyFigures::EndRows(const QString& summary) {
    // Switching sorting on sorts at once by the header's current column and order, so the rows
    // must be complete by now.
    table_->setSortingEnabled(true);
    summary_->setText(summary);
    show();
}

void TStudyFigures::Clear() {
    // Dropping the rows deletes their items; the columns stay until the next BeginRows.
    table_->setRowCount(0);
    summary_->clear();
    hide();
}

} // namespace varnik::ui
