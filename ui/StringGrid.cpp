/*
 * Keeps the cell texts in a map and uses the table's items and headings only to display them.
 * Program writes go to the map first and then to the display; user edits come back through
 * itemChanged into the map and are announced by cellEdited. The showing_ flag tells these two
 * directions apart. Table indexes are one less than grid indexes, because row 0 and column 0 live
 * in the headers.
 */
#include "ui/StringGrid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace varnik::ui {

namespace {

constexpr int DefaultColumnWidth = 60;
constexpr int RowHeight = 20;

QTableWidgetItem* HeadingItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

void SetUpHeadings(QHeaderView& header) {
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header.setSectionsClickable(false);
    header.setHighlightSections(false);
}

} // namespace

TStringGrid::TStringGrid(int columnCount, int rowCount, QWidget* parent) : QTableWidget(parent) {
    SetUpHeadings(*horizontalHeader());
    SetUpHeadings(*verticalHeader());
    horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(DefaultColumnWidth);
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setCornerButtonEnabled(false);
    // The table offers no accessor for its corner button, so it is looked up among the direct
    // children; the code copes with finding none.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_)
        corner_->installEventFilter(this);
    connect(this, &QTableWidget::itemChanged, this, &TStringGrid::takeEdit);

    // The headings count, so 1 is the least: sizes of 2 by 2 give a table of one cell, and 0 gives
    // headings alone.
    columns_ = std::max(columnCount, 1);
    rows_ = std::max(rowCount, 1);
    setColumnCount(columns_ - 1);
    setRowCount(rows_ - 1);
    showCells();
}

void TStringGrid::setGridColumnCount(int count) {
    columns_ = std::max(count, 1);
    setColumnCount(columns_ - 1);
    showCells();
}

void TStringGrid::setGridRowCount(int count) {
    rows_ = std::max(count, 1);
    setRowCount(rows_ - 1);
    showCells();
}

QString TStringGrid::cellText(int row, int column) const {
    const auto found = texts_.find({row, column});
    return found == texts_.end() ? QString() : found->second;
}

void TStringGrid::setCellText(int row, int column, const QString& text) {
    // Stored before the bounds test, so even a text outside the grid can be read back.
    texts_[{row, column}] = text;
    if (row >= 0 && row < rows_ && column >= 0 && column < columns_)
        showCell(row, column);
}

void TStringGrid::widenColumnsToHeadings() {
    QHeaderView& header = *horizontalHeader();
    // The style's margin on both sides plus 2 pixels: with a margin of 4, a heading 70 wide needs
    // 80, so a column of 60 grows to 80.
    const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) + 2;
    for (int column = 1; column < columns_; ++column) {
        const int needed = header.fontMetrics().horizontalAdvance(cellText(0, column)) + padding;
        if (needed > header.sectionSize(column - 1))
            header.resizeSection(column - 1, needed);
    }
}

// Shrinking the table deletes its items, so after a resize the cells are filled again from the
// map.
void TStringGrid::showCells() {
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column)
            showCell(row, column);
    }
}

void TStringGrid::showCell(int row, int column) {
    const QString text = cellText(row, column);
    // Changing an item emits itemChanged at once; without the flag takeEdit would announce the
    // program's own write as a user edit.
    showing_ = true;
    if (row == 0 && column == 0) {
        if (corner_)
            corner_->update();
    } else if (row == 0) {
        setHorizontalHeaderItem(column - 1, HeadingItem(text));
    } else if (column == 0) {
        setVerticalHeaderItem(row - 1, HeadingItem(text));
    } else if (QTableWidgetItem* cell = item(row - 1, column - 1)) {
        cell->setText(text);
    } else {
        setItem(row - 1, column - 1, new QTableWidgetItem(text));
    }
    showing_ = false;
}

void TStringGrid::takeEdit(QTableWidgetItem* item) {
    if (showing_)
        return;
    const int row = item->row() + 1;
    const int column = item->column() + 1;
    // Stored before the signal, so a handler that calls cellText sees the new text. An edit of
    // item (0, 0) is reported as cell (1, 1).
    texts_[{row, column}] = item->text();
    emit cellEdited(row, column);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        paintCorner();
        // Returning true keeps the button from painting itself over the heading.
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

void TStringGrid::paintCorner() {
    QStyleOptionHeader option;
    option.initFrom(corner_);
    // The corner is no button here; it looks like the other headings.
    option.state.setFlag(QStyle::State_Enabled, isEnabled());
    option.palette.setCurrentColorGroup(isEnabled() ? QPalette::Active : QPalette::Disabled);
    option.rect = corner_->rect();
    option.text = cellText(0, 0);
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    QPainter painter(corner_);
    corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

} // namespace varnik::ui
