#pragma once
// Windows open at their designed place and size where that fits on the screen; at a large
// scale (or on a small screen) they are moved, and shrunk where they must be, so that they
// lie wholly on the screen's available area (the screen less its panels and docks).
//
//   FitOnScreen({264, 114, 689, 428}, {0, 0, 640, 450})   // {0, 22, 640, 428}: moved, shrunk

#include <QMargins>
#include <QRect>

class QWidget;

namespace varnik::ui {

// designed as it is where it lies wholly on available; otherwise moved the least that brings
// it onto available, and, where it is wider or taller than available, shrunk to fit it.
QRect FitOnScreen(const QRect& designed, const QRect& available);

// Places a top-level window: designed gives its position (of the frame's top-left corner, as
// QWidget::move takes it) and its client size. The frame, which only the window system draws,
// is allowed for as well as is known before the window is shown. The screen is the one the
// designed place lies on, else the owner's, else the primary screen.
void PlaceOnScreen(QWidget& window, const QRect& designed);

// The centre of the available area of the window's screen (its owner's, else the primary
// screen), for a dialog of its present size that is centred on the screen; moved onto the
// available area when it is larger.
void CentreOnScreen(QWidget& window);

} // namespace varnik::ui
