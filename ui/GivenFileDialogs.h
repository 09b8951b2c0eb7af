#pragma once
// Event files given from outside the open dialogs (`varnik FILE1 FILE2`, a drop onto the
// window) open as if the user had chosen them in the open dialogs: this TDialogs answers the
// next open dialogs with the given names, one each, and hands everything else (and later
// open dialogs) to the real dialogs.

#include "ui/Dialogs.h"

#include <QStringList>

#include <utility>

namespace varnik::ui {

class TVarnikF;

class TGivenFileDialogs : public TDialogs {
public:
    explicit TGivenFileDialogs(TDialogs& inner, QStringList fileNames = {});

    // The names that answer the next open dialogs, in order.
    void giveNames(QStringList fileNames) { pending_ = std::move(fileNames); }
    // After the open: a name left over (the first file was rejected) must not answer a
    // dialog the user opens later.
    void discardUnusedNames() { pending_.clear(); }

    bool execFileDialog(QWidget* owner, TFileDialogSetup& setup) override;
    void showError(QWidget* owner, const QString& caption, const QString& text) override;
    TAnswer askYesNoCancel(QWidget* owner, const QString& caption, const QString& text) override;
    int execDialog(QDialog& dialog) override;
    bool openInBrowser(const QUrl& url) override;
    bool openInEditor(const QString& path, int line) override;

private:
    TDialogs& inner_;
    QStringList pending_;
};

// Opens one or two given event files through File, Open 1st QVF file, with dialogs the
// window's own: the first name answers the first open dialog and the second name the second,
// so the checks, the messages, the status bar and the enabling are the command's own. With one
// name the second open dialog is the user's, as after choosing the first file. A study's
// sources (BORIS projects, ELAN files, tidy tables), or one batch manifest, open as File, Open
// study… opens them.
void OpenGivenFiles(TVarnikF& window, TGivenFileDialogs& dialogs, const QStringList& fileNames);

} // namespace varnik::ui
