/*
 * Shows a finished problem report as a summary line, a sortable table and a text that can be
 * copied. The constructor takes the report over into report_ and builds everything from it; the
 * code here doesn't change it afterwards. Sorting therefore rearranges the table's cells alone,
 * while the copied text is made from report_. A double click takes the path and line from the
 * clicked row's cells and passes them to the callback supplied by the owner.
 */
#include "ui/CheckFilesDialog.h"

#include "report/ProblemText.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace varnik::ui {

namespace {

constexpr QSize DialogSize(720, 360);
// The File cell carries a second value under this role, the path to open, beside the text it
// shows.
constexpr int PathRole = Qt::UserRole;

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A cell that sorts by its number, not by its text ("10" after "9").
QTableWidgetItem* NumberItem(int number) {
    // The int itself goes into the display role, so the items compare as numbers. The constructor
    // that takes a text would store a string.
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, number);
    return item;
}

QTableWidgetItem* TextItem(const QString& text) {
    return new QTableWidgetItem(text);
}

// The summary above the table: the counts, then one line per kind beyond those listed.
QString SummaryText(const varnik::TProblemReport& report) {
    QString text = FromUtf8(varnik::report::ProblemCountLine(report));
    for (const varnik::TOmittedProblems& omitted : report.Omitted)
        text += QLatin1Char('\n') + FromUtf8(varnik::report::OmittedProblemsLine(omitted));
    return text;
}

} // namespace

// The parameter is empty or unspecified once moved from, so the body must read report_ instead.
TCheckFilesDialog::TCheckFilesDialog(QWidget* owner, varnik::TProblemReport report,
                                     TOpenAtLine openAtLine)
    : QDialog(owner), report_(std::move(report)), openAtLine_(std::move(openAtLine)) {
    setObjectName(QStringLiteral("CheckFiles"));
    setWindowTitle(QStringLiteral("Check files"));

    // Created without a parent; adding it to the dialog's layout below makes the dialog its owner.
    // The same goes for the table and the button box.
    summary_ = new QLabel(SummaryText(report_));
    summary_->setObjectName(QStringLiteral("ProblemSummary"));
    // Otherwise Qt would guess the format and could take text with angle brackets for markup.
    summary_->setTextFormat(Qt::PlainText);

    table_ = new QTableWidget(0, ColumnCount);
    table_->setObjectName(QStringLiteral("ProblemTable"));
    // The labels must stay in the order of TColumn, whose values are the column numbers.
    table_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("File"),
                                       QStringLiteral("Line"), QStringLiteral("Column"),
                                       QStringLiteral("Severity"), QStringLiteral("Message")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    FillTable();
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ProblemDoubleClicked(row); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A button with the action role neither accepts nor rejects, so the dialog stays open after
    // copying. Close arrives as rejected.
    copy_ = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy_->setObjectName(QStringLiteral("CopyProblems"));
    connect(copy_, &QPushButton::clicked, this, &TCheckFilesDialog::CopyClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(DialogSize);
}

void TCheckFilesDialog::FillTable() {
    // The rows must exist first, because setItem ignores a row outside the table.
    table_->setRowCount(static_cast<int>(report_.Problems.size()));
    int row = 0;
    for (const varnik::TProblem& problem : report_.Problems) {
        QTableWidgetItem* file = TextItem(QString::fromStdString(problem.File));
        // The file's name on disk, in the local encoding, for the editor.
        file->setData(PathRole, QFile::decodeName(problem.File.c_str()));
        // Numbered from 1 in the order of the report, so sorting by this column brings that order
        // back.
        table_->setItem(row, OrderColumn, NumberItem(row + 1));
        table_->setItem(row, FileColumn, file);
        table_->setItem(row, LineColumn, NumberItem(problem.Line));
        table_->setItem(row, ColumnColumn, NumberItem(problem.Column));
        table_->setItem(row, SeverityColumn,
                        TextItem(FromUtf8(varnik::SeverityName(problem.Severity))));
        table_->setItem(row, MessageColumn, TextItem(FromUtf8(problem.Message)));
        ++row;
    }
    table_->resizeColumnsToContents();
    // Sorting only once filled, or rows would move while they are being set; at first in the
    // order found, as varnik-cli check lists them.
    table_->setSortingEnabled(true);
    table_->sortItems(OrderColumn, Qt::AscendingOrder);
}

QString TCheckFilesDialog::ProblemText() const {
    // Made from the report and not from the cells, so the text is the same however the table is
    // sorted.
    return FromUtf8(varnik::report::ProblemListText(report_));
}

void TCheckFilesDialog::CopyClick() {
    QApplication::clipboard()->setText(ProblemText());
}

// The row is a position in the table as now sorted, not an index into report_.Problems. With five
// problems in descending order of number, row 0 holds problem 5, so the values are read from the
// cells.
void TCheckFilesDialog::ProblemDoubleClicked(int row) {
    const QTableWidgetItem* file = table_->item(row, FileColumn);
    const QTableWidgetItem* line = table_->item(row, LineColumn);
    // Calling an empty std::function would throw, so without a callback a double click does
    // nothing.
    if (file == nullptr || line == nullptr || !openAtLine_)
        return;
    openAtLine_(file->data(PathRole).toString(), line->data(Qt::DisplayRole).toInt());
}

} // namespace varnik::ui
