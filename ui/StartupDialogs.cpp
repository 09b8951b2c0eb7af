/*
 * Wraps another TDialogs and uses up a queue of names from the front, one for each open request;
 * other calls reach the wrapped object with arguments and result unchanged.
 */
#include "StartupDialogs.h"

#include <utility>

TStartupFileDialogs::TStartupFileDialogs(TDialogs& inner, QStringList fileNames)
    : inner_(inner), pending_(std::move(fileNames)) {}

bool TStartupFileDialogs::execFileDialog(QWidget* owner, TFileDialogSetup& setup) {
    // Any other mode goes through without using up a name.
    if (setup.Mode != TFileDialogSetup::TMode::Open || pending_.isEmpty())
        return inner_.execFileDialog(owner, setup);
    // With a and b queued, the first request gets a, the next b.
    setup.FileName = pending_.takeFirst();
    return true;
}

void TStartupFileDialogs::showError(QWidget* owner, const QString& caption, const QString& text) {
    inner_.showError(owner, caption, text);
}

TDialogs::TAnswer TStartupFileDialogs::askYesNoCancel(QWidget* owner, const QString& caption,
                                                      const QString& text) {
    return inner_.askYesNoCancel(owner, caption, text);
}

int TStartupFileDialogs::execDialog(QDialog& dialog) {
    return inner_.execDialog(dialog);
}
