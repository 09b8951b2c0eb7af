#pragma once
// `varnik FILE1 FILE2` opens the pair at start as if the user had chosen the two files in
// the open dialogs: this TDialogs answers the next open dialogs with the given names, one
// each, and hands everything else (and later open dialogs) to the real dialogs.

#include "Dialogs.h"

#include <QStringList>

class TStartupFileDialogs : public TDialogs {
public:
    TStartupFileDialogs(TDialogs& inner, QStringList fileNames);

    // After the start-up open: a name left over (the first file was rejected) must not
    // answer a dialog the user opens later.
    void discardUnusedNames() { pending_.clear(); }

    bool execFileDialog(QWidget* owner, TFileDialogSetup& setup) override;
    void showError(QWidget* owner, const QString& caption, const QString& text) override;
    TAnswer askYesNoCancel(QWidget* owner, const QString& caption, const QString& text) override;
    int execDialog(QDialog& dialog) override;

private:
    TDialogs& inner_;
    QStringList pending_;
};
