#pragma once
// The program's fonts, with stand-ins where the designed ones are missing: the pages and the
// Notes keep a fixed-pitch font, so matrices and alignment displays line up.

#include <QFont>

namespace varnik::ui {

// The pages and the Notes: Courier New 10 point, else the system's fixed-pitch font at 10.
QFont PageFont();

// The Define page's heading panel: MS Sans Serif 10 point, else the system's font at 10.
QFont PanelFont();

// The window: MS Sans Serif 8 point, else the system's own font and size (8 point of a
// modern desktop font is too small to read).
QFont WindowFont();

} // namespace varnik::ui
