// The installed icon is the picture the window paints: the PNGs rendered from the SVG at build
// time against ProgramIcon(); and the window takes the installed icon when the theme has it.

#include "ui/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace varnik::ui;

namespace {

constexpr int PaintedSize = 32;
// Side in pixels of the square left out at each corner: at 32 pixels, coordinates 0 to 4 and 27 to
// 31 count as near an edge.
constexpr int CornerRadius = 5;

// A PNG that can't be loaded gives a null image of size 0x0, so callers check the size before they
// trust the pixels.
QImage RenderedIcon(int size) {
    return QImage(QStringLiteral(VARNIK_ICON_PNG_DIR "/%1x%1/varnik.png").arg(size))
        .convertToFormat(QImage::Format_ARGB32);
}

// Both coordinates must be near an edge, so the straight borders are still compared: (31, 4) is
// skipped, (0, 16) is not.
bool InRoundedCorner(int x, int y) {
    const auto near = [](int v) { return v < CornerRadius || v >= PaintedSize - CornerRadius; };
    return near(x) && near(y);
}

// Sums the differences of all four channels, so a limit of 4 allows one step in each channel or
// four steps in a single one.
int ChannelDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
}

TEST(ProgramIcon, TheSvgIsThePictureTheWindowPaints) {
    const QImage painted = ProgramIcon()
                               .pixmap(PaintedSize, PaintedSize)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    const QImage rendered = RenderedIcon(PaintedSize);
    // A fatal check, because the loop below must not read pixels of an image that is missing or
    // smaller.
    ASSERT_EQ(rendered.size(), QSize(PaintedSize, PaintedSize));
    ASSERT_EQ(painted.size(), rendered.size());
    // Every mark lies on whole pixels; only the rounded corners are smoothed differently.
    for (int y = 0; y < PaintedSize; ++y) {
        for (int x = 0; x < PaintedSize; ++x) {
            if (InRoundedCorner(x, y))
                continue;
            EXPECT_LE(ChannelDistance(painted.pixel(x, y), rendered.pixel(x, y)), 4)
                << "pixel " << x << ", " << y;
        }
    }
}

TEST(ProgramIcon, EveryInstalledSizeIsRendered) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QImage rendered = RenderedIcon(size);
        EXPECT_EQ(rendered.size(), QSize(size, size)) << size;
    }
}

TEST(ProgramIcon, TheWindowTakesTheInstalledIconWhenThereIsOne) {
    // The theme settings belong to the whole process. They are changed only after the last ASSERT,
    // so an early return leaves them as they were.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QTemporaryDir icons;
    ASSERT_TRUE(QDir(icons.path()).mkpath(QStringLiteral("hicolor/32x32/apps")));
    QFile index(icons.filePath(QStringLiteral("hicolor/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // Qt finds a theme's icon folders through index.theme; without this entry the PNG below would
    // not be looked up.
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                "[32x32/apps]\nSize=32\nContext=Applications\nType=Threshold\n");
    index.close();
    QImage installed(PaintedSize, PaintedSize, QImage::Format_ARGB32);
    installed.fill(Qt::red);
    ASSERT_TRUE(installed.save(icons.filePath(QStringLiteral("hicolor/32x32/apps/varnik.png"))));
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    const QImage taken = InstalledProgramIcon().pixmap(PaintedSize, PaintedSize).toImage();
    EXPECT_EQ(taken.pixelColor(16, 16), QColor(Qt::red));

    // Without the temporary folder in the search paths the red icon is out of reach, so the blue
    // centre pixel shows that the painted icon was used.
    QIcon::setThemeSearchPaths({});
    const QImage fallback = InstalledProgramIcon().pixmap(PaintedSize, PaintedSize).toImage();
    EXPECT_EQ(fallback.pixelColor(16, 16), QColor(0x1f, 0x4e, 0x8c)) << "the painted icon";

    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

} // namespace
