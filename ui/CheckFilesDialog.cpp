#include "ui/CheckFilesDialog.h"

#include "report/ProblemText.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace varnik::ui {

namespace {

constexpr QSize DialogSize(720, 360);
constexpr int PathRole = Qt::UserRole;
// Wide enough for a file name; a long one is elided, its path on hover.
constexpr int FileColumnWidth = 160;

// The File column shows a file's name: the cell keeps the path as given, which Copy and
// varnik-cli check write.
class TFileNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& /*locale*/) const override {
        return QFileInfo(value.toString()).fileName();
    }
};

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

TCheckFilesDialog::TCheckFilesDialog(QWidget* owner, varnik::TProblemReport report,
                                     TOpenAtLine openAtLine)
    : QDialog(owner), report_(std::move(report)), openAtLine_(std::move(openAtLine)) {
    setObjectName(QStringLiteral("CheckFiles"));
    setWindowTitle(QStringLiteral("Check files"));

    summary_ = new QLabel(SummaryText(report_));
    summary_->setObjectName(QStringLiteral("ProblemSummary"));
    summary_->setTextFormat(Qt::PlainText);

    table_ = new QTableWidget(0, ColumnCount);
    table_->setObjectName(QStringLiteral("ProblemTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("File"),
                                       QStringLiteral("Line"), QStringLiteral("Column"),
                                       QStringLiteral("Severity"), QStringLiteral("Message")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // A long message wraps within its column, and its row grows to hold it.
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setItemDelegateForColumn(FileColumn, new TFileNameDelegate(table_));
    FillTable();
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { OpenProblem(row); });
    table_->installEventFilter(this);

    opening_ = new QLabel;
    opening_->setObjectName(QStringLiteral("OpeningProblem"));
    opening_->setTextFormat(Qt::PlainText);
    opening_->setWordWrap(true);
    opening_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    copy_ = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy_->setObjectName(QStringLiteral("CopyProblems"));
    connect(copy_, &QPushButton::clicked, this, &TCheckFilesDialog::CopyClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addWidget(opening_);
    layout->addWidget(buttons);
    resize(DialogSize);
}

void TCheckFilesDialog::FillTable() {
    table_->setRowCount(static_cast<int>(report_.Problems.size()));
    int row = 0;
    for (const varnik::TProblem& problem : report_.Problems) {
        QTableWidgetItem* file = TextItem(QString::fromStdString(problem.File));
        // The file's name on disk, in the local encoding, for the editor.
        file->setData(PathRole, QFile::decodeName(problem.File.c_str()));
        file->setToolTip(file->data(PathRole).toString());
        table_->setItem(row, OrderColumn, NumberItem(row + 1));
        table_->setItem(row, FileColumn, file);
        table_->setItem(row, LineColumn, NumberItem(problem.Line));
        table_->setItem(row, ColumnColumn, NumberItem(problem.Column));
        table_->setItem(row, SeverityColumn,
                        TextItem(FromUtf8(varnik::SeverityName(problem.Severity))));
        QTableWidgetItem* message = TextItem(FromUtf8(problem.Message));
        message->setToolTip(message->text());
        table_->setItem(row, MessageColumn, message);
        ++row;
    }
    table_->resizeColumnsToContents();
    // The message takes what the other columns leave, wrapped, not cut after a few words.
    table_->setColumnWidth(FileColumn, std::min(table_->columnWidth(FileColumn), FileColumnWidth));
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

void TCheckFilesDialog::OpenProblem(int row) {
    const QTableWidgetItem* file = table_->item(row, FileColumn);
    const QTableWidgetItem* line = table_->item(row, LineColumn);
    if (file == nullptr || line == nullptr || !openAtLine_)
        return;
    const QString path = file->data(PathRole).toString();
    const bool opened = openAtLine_(path, line->data(Qt::DisplayRole).toInt());
    opening_->setText(opened ? QString()
                             : QStringLiteral("No text editor was found to open %1.")
                                   .arg(QFileInfo(path).fileName()));
    opening_->setVisible(!opened);
}

bool TCheckFilesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentRow() >= 0) {
            OpenProblem(table_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace varnik::ui
