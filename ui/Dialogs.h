#pragma once
// Every modal conversation the window has with the user goes through TDialogs: the file
// dialogs, the message boxes and the option dialogs. The program uses the real Qt dialogs
// (TQtDialogs); tests script the answers instead of running modal loops.

#include <QString>
#include <QStringList>

class QDialog;
class QUrl;
class QFileDialog;
class QWidget;

namespace varnik::ui {

// What a file dialog is told and what it gives back, kept by the window between showings
// so that a dialog can propose the name chosen last.
struct TFileDialogSetup {
    // Folder: an existing folder, chosen or created in the dialog.
    enum class TMode { Open, Save, Folder };

    TMode Mode = TMode::Open;
    QString Title;
    // Entries as description|pattern pairs: "*.qvf (QVIF files)|*.qvf|*.* (all)|*.*".
    QString Filter;
    QString DefaultExtension;
    // In: the name the dialog proposes (empty for none). Out: the name the user confirmed.
    QString FileName;
    // An open dialog that takes several files at once; FileNames is then every name the user
    // confirmed (FileName the first).
    bool Several = false;
    QStringList FileNames;
    // The folder the dialog starts in; empty for the working directory.
    QString Directory;
};

// The filter of a file dialog as Qt name filters: "*.qvf (QVIF files) (*.qvf)". The pattern
// "*.*" stands for every file, so it becomes "*" (names without a dot included).
QStringList QtNameFilters(const QString& filter);

// Sets up a Qt file dialog as setup says. The filter entries show their descriptions alone
// ("*.qvf (QVIF files)"), not followed by their patterns once more.
void SetUpFileDialog(QFileDialog& dialog, const TFileDialogSetup& setup);

class TDialogs {
public:
    enum class TAnswer { Yes, No, Cancel };

    virtual ~TDialogs() = default;

    // Shows a file dialog; true when the user confirmed a name, which is then in
    // setup.FileName. The open dialog accepts only existing files, the save dialog asks
    // before it lets an existing file be overwritten.
    virtual bool execFileDialog(QWidget* owner, TFileDialogSetup& setup) = 0;
    // A box with the error icon and a single OK button.
    virtual void showError(QWidget* owner, const QString& caption, const QString& text) = 0;
    // A question with Yes, No and Cancel; Esc and the box's close button answer Cancel.
    virtual TAnswer askYesNoCancel(QWidget* owner, const QString& caption, const QString& text) = 0;
    // Shows a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int execDialog(QDialog& dialog) = 0;
    // Hands a page to the user's browser; false when the desktop has nothing to show it with.
    virtual bool openInBrowser(const QUrl& url) = 0;
    // Opens a text file in the user's text editor (the desktop's editor for plain text, never
    // Varnik), at line (1-based) where the editor takes one; false when the desktop names no
    // editor or it could not be started.
    virtual bool openInEditor(const QString& path, int line) = 0;
};

// The program's dialogs: QFileDialog, QMessageBox and QDialog::exec().
class TQtDialogs : public TDialogs {
public:
    bool execFileDialog(QWidget* owner, TFileDialogSetup& setup) override;
    void showError(QWidget* owner, const QString& caption, const QString& text) override;
    TAnswer askYesNoCancel(QWidget* owner, const QString& caption, const QString& text) override;
    int execDialog(QDialog& dialog) override;
    bool openInBrowser(const QUrl& url) override;
    bool openInEditor(const QString& path, int line) override;
};

} // namespace varnik::ui
