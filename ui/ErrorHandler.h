#pragma once
// The default error handler: an error that ends a command (a range check, a weight cell
// that is no whole number, a file that can't be read or written) is shown in a box with the
// error icon, the application's title as caption and the error's text ending in a period.
// Nothing is undone; the program goes on.

#include <QString>

#include <exception>

class QWidget;

namespace varnik::ui {

class TDialogs;

// The application's title, the caption of the default error handler's box.
QString ApplicationTitle();

// The error's text as the box shows it: with a final period ("Not enough memory." when
// memory ran out).
QString ErrorBoxText(const std::exception& error);

void ShowDefaultError(TDialogs& dialogs, QWidget* owner, const std::exception& error);

} // namespace varnik::ui
