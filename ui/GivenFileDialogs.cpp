/*
 * Answers open dialogs from a queue of names and forwards every other dialog call to the wrapped
 * TDialogs. OpenGivenFiles sends a single batch manifest or a list made up of study sources
 * straight to the window. Other names are queued before the open command runs, which takes them
 * through execFileDialog.
 */
#include "ui/GivenFileDialogs.h"

#include "ui/BatchStudy.h"
#include "ui/StudyChoices.h"
#include "ui/VarnikF.h"

#include <algorithm>
#include <utility>

namespace varnik::ui {

TGivenFileDialogs::TGivenFileDialogs(TDialogs& inner, QStringList fileNames)
    : inner_(inner), pending_(std::move(fileNames)) {}

bool TGivenFileDialogs::execFileDialog(QWidget* owner, TFileDialogSetup& setup) {
    // A dialog in another mode leaves the queue untouched.
    if (setup.Mode != TFileDialogSetup::TMode::Open || pending_.isEmpty())
        return inner_.execFileDialog(owner, setup);
    setup.FileName = pending_.takeFirst();
    // Both fields are filled, so the single name and the list agree.
    setup.FileNames = {setup.FileName};
    return true;
}

void TGivenFileDialogs::showError(QWidget* owner, const QString& caption, const QString& text) {
    inner_.showError(owner, caption, text);
}

TDialogs::TAnswer TGivenFileDialogs::askYesNoCancel(QWidget* owner, const QString& caption,
                                                    const QString& text) {
    return inner_.askYesNoCancel(owner, caption, text);
}

int TGivenFileDialogs::execDialog(QDialog& dialog) {
    return inner_.execDialog(dialog);
}

bool TGivenFileDialogs::openInBrowser(const QUrl& url) {
    return inner_.openInBrowser(url);
}

bool TGivenFileDialogs::openInEditor(const QString& path, int line) {
    return inner_.openInEditor(path, line);
}

void OpenGivenFiles(TVarnikF& window, TGivenFileDialogs& dialogs, const QStringList& fileNames) {
    if (fileNames.size() == 1 && IsBatchManifest(fileNames[0])) {
        window.OpenStudyFiles(fileNames);
        return;
    }
    // all_of holds for an empty list, hence the first test. A study source mixed with another file
    // takes the queue below.
    if (!fileNames.isEmpty() && std::all_of(fileNames.begin(), fileNames.end(), IsStudySource)) {
        window.OpenStudyFiles(fileNames);
        return;
    }
    dialogs.giveNames(fileNames);
    window.OpenQVFoneClick();
    dialogs.discardUnusedNames();
}

} // namespace varnik::ui
