#pragma once
// File, Check files…: every problem of one event file or of a pair in a sortable table, with
// its file, line, column, severity and message. Copy puts the list on the clipboard as the
// text varnik-cli check writes; a double click or Return on a problem opens its file in the
// user's text editor at its line. The File column shows the file's name, its path on hover.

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
    // False when no editor could be started.
    using TOpenAtLine = std::function<bool(const QString& path, int line)>;

    TCheckFilesDialog(QWidget* owner, varnik::TProblemReport report, TOpenAtLine openAtLine);

    // The list as Copy puts it on the clipboard.
    QString ProblemText() const;

private slots:
    void CopyClick();
    void OpenProblem(int row);

protected:
    // Return on a problem opens it rather than closing the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillTable();

    varnik::TProblemReport report_;
    TOpenAtLine openAtLine_;
    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* opening_ = nullptr; // why a problem could not be opened
    QPushButton* copy_ = nullptr;
};

} // namespace varnik::ui
