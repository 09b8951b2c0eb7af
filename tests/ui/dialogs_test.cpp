// The dialog interface's helpers: Qt's form of the file dialogs' filters, and the answers
// for event files given on the command line or dropped onto the window.

#include "tests/ui/support/ScriptedDialogs.h"
#include "ui/Dialogs.h"
#include "ui/GivenFileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace varnik::ui;

namespace {

// The report's folder dialog as the user answers it: a new folder's name typed and OK
// pressed. Any message box that comes up instead is closed, and then the dialog.
TEST(QtFolderDialog, MakesTheFolderTypedWhenItDoesNotExistYet) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("new report"));
    TFileDialogSetup setup;
    setup.Mode = TFileDialogSetup::TMode::Folder;
    setup.Title = QStringLiteral("Save agreement report");
    setup.Directory = folder.path();
    bool answered = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->done(QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!answered) {
                answered = true;
                // Typed into the name field, as the user does.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(QFileInfo(missing).fileName());
                // Queued: a message box it may bring up needs this timer to close it.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else {
                dialog->reject();
            }
        }
    });
    user.start(50);
    TQtDialogs dialogs;
    const bool confirmed = dialogs.execFileDialog(nullptr, setup);
    user.stop();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(QFileInfo(missing).isDir());
    EXPECT_EQ(QFileInfo(setup.FileName).absoluteFilePath(), QFileInfo(missing).absoluteFilePath());
}

// The input alternates captions and patterns, separated by "|", and each pair becomes one Qt
// filter with the pattern in brackets. The pattern "*.*" turns into "*", because in Qt's filters
// "*.*" would demand a dot in the name.
TEST(QtNameFilters, TurnsDescriptionPatternPairsIntoQtFilters) {
    EXPECT_EQ(QtNameFilters(QStringLiteral("*.qvf (QVIF files)|*.qvf|*.* (all)|*.*")),
              QStringList({"*.qvf (QVIF files) (*.qvf)", "*.* (all) (*)"}));
    EXPECT_EQ(
        QtNameFilters(QStringLiteral("*.txt (text file)|*.txt|*.rtf (Rich Text Format)|*.rtf")),
        QStringList({"*.txt (text file) (*.txt)", "*.rtf (Rich Text Format) (*.rtf)"}));
    // An empty string gives an empty list, not one filter without a name.
    EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

// What Qt's own file dialog shows as the window sets it up: each filter's caption once, and
// the folder it starts in.
TEST(SetUpFileDialog, ShowsEachFilterCaptionOnceAndStartsInTheGivenFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        TFileDialogSetup::TMode Mode;
        const char* Filter;
        QStringList Captions;
    } cases[] = {
        {TFileDialogSetup::TMode::Open,
         "*.qvf (QVIF files)|*.qvf|*.* (all)|*.*",
         {"*.qvf (QVIF files)", "*.* (all)"}},
        {TFileDialogSetup::TMode::Save,
         "*.txt (text file)|*.txt|*.rtf (Rich Text Format)|*.rtf",
         {"*.txt (text file)", "*.rtf (Rich Text Format)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        TFileDialogSetup setup;
        setup.Mode = c.Mode;
        setup.Filter = QLatin1String(c.Filter);
        setup.Directory = folder.path();
        QFileDialog dialog;
        // The combo box examined below exists only in the dialog that Qt builds from its own
        // widgets, so the platform's native dialog has to be switched off.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        SetUpFileDialog(dialog, setup);
        // This is the name Qt itself gives to the filter list inside its dialog.
        const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown.append(types->itemText(i));
        EXPECT_EQ(shown, c.Captions);
        // Comparing as QDir compares the folders and not the spelling of their paths.
        EXPECT_EQ(QDir(dialog.directory()), QDir(folder.path()));
    }
}

TEST(GivenFileDialogs, AnswersTheNextOpenDialogsThenHandsOver) {
    TScriptedDialogs real;
    // The empty answer cancels the save dialog, and the path is for the third open dialog, after
    // both given names are used up.
    real.FileAnswers = {QString(), QStringLiteral("/chosen/by/user.qvf")};
    TGivenFileDialogs dialogs(real, {QStringLiteral("a.qvf"), QStringLiteral("b.qvf")});

    TFileDialogSetup open;
    TFileDialogSetup save;
    save.Mode = TFileDialogSetup::TMode::Save;
    // The save dialog comes first on purpose: it passes through to the real dialogs without using
    // up "a.qvf", which the next open dialog still receives.
    EXPECT_FALSE(dialogs.execFileDialog(nullptr, save)) << "a save dialog is the user's";
    ASSERT_TRUE(dialogs.execFileDialog(nullptr, open));
    EXPECT_EQ(open.FileName, QStringLiteral("a.qvf"));
    ASSERT_TRUE(dialogs.execFileDialog(nullptr, open));
    EXPECT_EQ(open.FileName, QStringLiteral("b.qvf"));
    ASSERT_TRUE(dialogs.execFileDialog(nullptr, open));
    EXPECT_EQ(open.FileName, QStringLiteral("/chosen/by/user.qvf"));
    // Only the save dialog and the third open dialog reached the user. The two answered with given
    // names were not shown.
    EXPECT_EQ(real.FileDialogs.size(), 2u);
}

TEST(GivenFileDialogs, DiscardsNamesLeftOverByARejectedStart) {
    TScriptedDialogs real;
    TGivenFileDialogs dialogs(real, {QStringLiteral("a.qvf"), QStringLiteral("b.qvf")});
    TFileDialogSetup open;
    ASSERT_TRUE(dialogs.execFileDialog(nullptr, open));
    // "b.qvf" is still waiting at this point. Without the discard it would answer the next open
    // dialog, which the user may have called for another reason.
    dialogs.discardUnusedNames();
    // The script has no file answers, so the real dialog counts as cancelled.
    EXPECT_FALSE(dialogs.execFileDialog(nullptr, open)) << "the user's dialog, cancelled";
    EXPECT_EQ(real.FileDialogs.size(), 1u);
}

} // namespace
