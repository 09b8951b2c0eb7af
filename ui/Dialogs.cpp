/*
 * Carries out the window's dialogs with Qt's own classes. A file dialog's setup travels in and out
 * through one struct: SetUpFileDialog copies it into the Qt dialog, and execFileDialog writes the
 * confirmed names back into it for the next showing. Message boxes and option dialogs run modally
 * and return once answered, while the browser and the text editor are started and left to
 * themselves.
 */
#include "ui/Dialogs.h"

#include "ui/TextEditor.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include <optional>

namespace varnik::ui {

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken two at a time: "*.qvf (QVIF files)|*.qvf|*.* (all)|*.*" gives "*.qvf (QVIF
    // files) (*.qvf)" and "*.* (all) (*)". A last description without a pattern is dropped, and an
    // empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        filters.append(parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters;
}

void SetUpFileDialog(QFileDialog& dialog, const TFileDialogSetup& setup) {
    const bool saving = setup.Mode == TFileDialogSetup::TMode::Save;
    dialog.setWindowTitle(setup.Title);
    if (setup.Mode == TFileDialogSetup::TMode::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (!setup.Directory.isEmpty())
            dialog.setDirectory(setup.Directory);
        // Filters, suffix and proposed name concern files, so a folder dialog ignores them.
        return;
    }
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving          ? QFileDialog::AnyFile
                       : setup.Several ? QFileDialog::ExistingFiles
                                       : QFileDialog::ExistingFile);
    // The descriptions already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(QtNameFilters(setup.Filter));
    dialog.setDefaultSuffix(setup.DefaultExtension);
    if (!setup.Directory.isEmpty())
        dialog.setDirectory(setup.Directory);
    // The name goes in after the folder: execFileDialog leaves a full path in FileName, and
    // selectFile moves to that path's folder, which a later setDirectory would undo.
    if (!setup.FileName.isEmpty())
        dialog.selectFile(setup.FileName);
}

namespace {

// A folder dialog that makes the folder typed into it when it does not exist yet, as
// varnik-cli --report-dir does; Qt's own would refuse it ("Directory not found").
class TFolderMakingDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        // The folder has to exist before the base accept checks it. If mkpath fails, that check
        // still refuses the name and the dialog stays open.
        if (fileMode() == QFileDialog::Directory && !chosen.isEmpty() &&
            !QFileInfo::exists(chosen.constFirst()))
            QDir().mkpath(chosen.constFirst());
        QFileDialog::accept();
    }
};

} // namespace

bool TQtDialogs::execFileDialog(QWidget* owner, TFileDialogSetup& setup) {
    TFolderMakingDialog dialog(owner);
    SetUpFileDialog(dialog, setup);
    // A cancelled dialog leaves setup untouched, so the name chosen last is still there to
    // propose.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    setup.FileName = dialog.selectedFiles().constFirst();
    setup.FileNames = dialog.selectedFiles();
    return true;
}

void TQtDialogs::showError(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

TDialogs::TAnswer TQtDialogs::askYesNoCancel(QWidget* owner, const QString& caption,
                                             const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default:
        return TAnswer::Cancel;
    }
}

int TQtDialogs::execDialog(QDialog& dialog) {
    return dialog.exec();
}

bool TQtDialogs::openInBrowser(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// Not the desktop's application for the file: that is Varnik itself for an event file.
bool TQtDialogs::openInEditor(const QString& path, int line) {
    const std::optional<TEditorCommand> editor = DefaultEditorCommand(path, line);
    // A detached editor lives on after Varnik closes; true says that it was started, not that it
    // could show the file.
    return editor && QProcess::startDetached(editor->Program, editor->Arguments);
}

} // namespace varnik::ui
