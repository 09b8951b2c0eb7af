/*
 * Shows an exception as a modal error box through the TDialogs it is given, so that object decides
 * how the box appears.
 */
#include "ui/ErrorHandler.h"

#include "core/base/Errors.h"
#include "ui/Dialogs.h"

namespace varnik::ui {

QString ApplicationTitle() {
    return QStringLiteral("Varnik");
}

QString ErrorBoxText(const std::exception& error) {
    return QString::fromStdString(varnik::ErrorText(error));
}

void ShowDefaultError(TDialogs& dialogs, QWidget* owner, const std::exception& error) {
    dialogs.showError(owner, ApplicationTitle(), ErrorBoxText(error));
}

} // namespace varnik::ui
