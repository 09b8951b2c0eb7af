/*
 * Works out where a window and its frame go on a screen. Both placing functions add the frame's
 * margins to the client size, let FitOnScreen bring that outer rectangle onto the available area,
 * and move the window to the result. PlaceOnScreen also resizes the window, whereas CentreOnScreen
 * leaves its size alone.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace varnik::ui {

namespace {

// The frame the window system puts round the window: known once the window is shown, else
// the style's estimate of a title bar and a border.
QMargins FrameAllowance(const QWidget& window) {
    // There is no handle before the native window exists, and margins of zero count as not yet
    // known.
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull())
            return known;
    }
    const QStyle& style = *window.style();
    const int border = style.pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = style.pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {border, title + border, border, border};
}

const QScreen* ScreenFor(const QWidget& window, const QPoint& place) {
    if (const QScreen* screen = QGuiApplication::screenAt(place))
        return screen;
    if (const QWidget* owner = window.parentWidget())
        return owner->screen();
    return QGuiApplication::primaryScreen();
}

// The window with its frame at outer, its client area as large as the frame leaves.
void PlaceFrame(QWidget& window, const QRect& outer, const QMargins& frame) {
    // move() takes the frame's corner but resize() the client size, so the margins come off the
    // size only.
    window.resize(outer.marginsRemoved(frame).size());
    window.move(outer.topLeft());
}

} // namespace

QRect FitOnScreen(const QRect& designed, const QRect& available) {
    // The size is cut first, so that the upper limits below cannot fall under the lower ones, as
    // std::clamp requires. The + 1 is there because QRect's right() is left + width - 1. For a
    // height of 428 on 0..449, the top may lie in 0..22, and 114 becomes 22.
    QRect fitted(designed.topLeft(), designed.size().boundedTo(available.size()));
    fitted.moveLeft(
        std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(
        std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}

void PlaceOnScreen(QWidget& window, const QRect& designed) {
    const QMargins frame = FrameAllowance(window);
    // With a border of 4 and a title of 24, a client area of 400 x 300 gives an outer size of 408
    // x 332.
    const QRect outer(designed.topLeft(), designed.size().grownBy(frame));
    const QScreen* screen = ScreenFor(window, designed.center());
    if (screen == nullptr) {
        PlaceFrame(window, outer, frame);
        return;
    }
    PlaceFrame(window, FitOnScreen(outer, screen->availableGeometry()), frame);
}

void CentreOnScreen(QWidget& window) {
    const QWidget* owner = window.parentWidget();
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QMargins frame = FrameAllowance(window);
    QRect outer(QPoint(0, 0), window.size().grownBy(frame));
    const QRect available = screen->availableGeometry();
    outer.moveCenter(available.center());
    // Only the corner is used: a window larger than the area starts at the area's top left and
    // keeps its size.
    window.move(FitOnScreen(outer, available).topLeft());
}

} // namespace varnik::ui
