/*
 * Paints the program's picture on a transparent 32 x 32 pixmap and offers it as the fallback when
 * the icon theme has no icon for the program.
 */
#include "ui/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace varnik::ui {

namespace {

constexpr int Size = 32;
constexpr int MarkCount = 4;
// Which marks of the two rows agree (joined by a stroke) and which do not.
constexpr std::array<bool, MarkCount> Agree{true, false, true, true};

// Marks are 5 wide at a step of 7 from x = 3: columns 0 to 3 cover 3..7, 10..14, 17..21 and
// 24..28, which leaves 3 pixels free at either side.
void DrawMark(QPainter& painter, int column, int top, const QColor& colour) {
    painter.fillRect(QRect(3 + column * 7, top, 5, 6), colour);
}

} // namespace

QIcon ProgramIcon() {
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.drawRoundedRect(QRect(0, 0, Size, Size), 5, 5);
    for (int column = 0; column < MarkCount; ++column) {
        const bool agree = Agree[static_cast<std::size_t>(column)];
        DrawMark(painter, column, 6, QColor(0xf2, 0xf2, 0xf2));
        DrawMark(painter, column, 20, agree ? QColor(0xf2, 0xf2, 0xf2) : QColor(0xf2, 0xa0, 0x3c));
        // The stroke stands on the marks' middle column and fills rows 12..19, between the upper
        // mark's 6..11 and the lower mark's 20..25.
        if (agree)
            painter.fillRect(QRect(5 + column * 7, 12, 1, 8), QColor(0xf2, 0xf2, 0xf2));
    }
    painter.end();
    return QIcon(pixmap);
}

QIcon InstalledProgramIcon() {
    return QIcon::fromTheme(QStringLiteral("varnik"), ProgramIcon());
}

} // namespace varnik::ui
