#pragma once
// File, Check files…: every problem of one event file or of a pair in a sortable table, with
// its file, line, column, severity and message. Copy puts the list on the clipboard as the
// text varnik-cli check writes; a double click on a problem asks the desktop to open its file
// at its line.

#include "core/check/Problem.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace varnik::ui {

class TCheckFilesDialog : public QDialog {
    Q_OBJECT

public:
    // The columns of the table.
    // The columns of the table; the first numbers the problems in the order they were found.
    enum TColumn {
        OrderColumn,
        FileColumn,
        LineColumn,
        ColumnColumn,
        SeverityColumn,
        MessageColumn,
        ColumnCount
    };
    using TOpenAtLine = std::function<void(const QString& path, int line)>;

    TCheckFilesDialog(QWidget* owner, varnik::TProblemReport report, TOpenAtLine openAtLine);

    // The list as Copy puts it on the clipboard.
    QString ProblemText() const;

private slots:
    void CopyClick();
    void ProblemDoubleClicked(int row);

private:
    void FillTable();

    varnik::TProblemReport report_;
    TOpenAtLine openAtLine_;
    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* copy_ = nullptr;
};

} // namespace varnik::ui
