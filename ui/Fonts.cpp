/*
 * Picks each font by looking its family up in the font database and falls back to a system font
 * when that family isn't installed.
 */
#include "ui/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace varnik::ui {

namespace {

const QString FixedFamily = QStringLiteral("Courier New");
const QString SansFamily = QStringLiteral("MS Sans Serif");

// Looked up by name first, because QFont would silently substitute another family for a missing
// one; the match is case-sensitive.
bool FamilyPresent(const QString& family) {
    return QFontDatabase::families().contains(family);
}

QFont WithSize(QFont font, int pointSize) {
    font.setPointSize(pointSize);
    return font;
}

} // namespace

QFont PageFont() {
    QFont font = FamilyPresent(FixedFamily) ? QFont(FixedFamily)
                                            : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Both hints steer any substitution towards a fixed-pitch face.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return WithSize(font, 10);
}

QFont PanelFont() {
    return WithSize(FamilyPresent(SansFamily) ? QFont(SansFamily) : QApplication::font(), 10);
}

QFont WindowFont() {
    return FamilyPresent(SansFamily) ? WithSize(QFont(SansFamily), 8) : QApplication::font();
}

} // namespace varnik::ui
