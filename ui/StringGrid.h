#pragma once
// A grid of text cells addressed as (row, column) from 0, whose row 0 and column 0 are fixed
// headings: row 0 is drawn as the column headings, column 0 as the row headings and cell
// (0, 0) in the corner, so they stay in view while the other cells scroll. Every other cell
// is an editable text; Tab moves from cell to cell.
//
// The texts live apart from the grid's size: a cell written beyond the current row or column
// count keeps its text, which shows once the grid has grown to include it, and a grid that
// shrinks keeps the texts of the cells it hides.
//
//   TStringGrid grid(2, 2);
//   grid.setCellText(3, 3, "7");      // beyond the grid: kept, not shown
//   grid.setGridColumnCount(4);
//   grid.setGridRowCount(4);          // now (3, 3) shows "7"

#include <QString>
#include <QTableWidget>

#include <map>
#include <utility>

namespace varnik::ui {

class TStringGrid : public QTableWidget {
    Q_OBJECT

public:
    TStringGrid(int columnCount, int rowCount, QWidget* parent = nullptr);

    // Counts include the heading row and column.
    int gridColumnCount() const { return columns_; }
    int gridRowCount() const { return rows_; }
    void setGridColumnCount(int count);
    void setGridRowCount(int count);

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);

    // Widens every column whose heading (row 0) does not fit; narrower ones stay as they are.
    void widenColumnsToHeadings();

signals:
    // The user has changed the text of an editable cell.
    void cellEdited(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCells();
    void showCell(int row, int column);
    void takeEdit(QTableWidgetItem* item);
    void paintCorner();

    std::map<std::pair<int, int>, QString> texts_;
    QWidget* corner_ = nullptr; // draws cell (0, 0)
    int columns_ = 0;
    int rows_ = 0;
    bool showing_ = false; // the grid itself is writing item texts
};

} // namespace varnik::ui
