#pragma once
// The program's 32 x 32 icon, carried by every window: two rows of event marks, the upper
// observer's and the lower observer's, joined where they agree.

#include <QIcon>

namespace varnik::ui {

QIcon ProgramIcon();

// The icon installed with the program into the icon theme (the same picture at every size),
// or ProgramIcon() when the program runs from its build folder.
QIcon InstalledProgramIcon();

} // namespace varnik::ui
