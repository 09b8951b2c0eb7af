#pragma once
// The window's dialogs with scripted answers: file names (or a cancel) for the file
// dialogs, answers for the question, and a function that plays the user's part in an
// option dialog. Everything shown is recorded.

#include "Dialogs.h"

#include <QDialog>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TScriptedDialogs : public TDialogs {
public:
    struct TShown {
        QString Caption;
        QString Text;
    };

    // nullopt: the user cancels the file dialog.
    std::deque<std::optional<QString>> FileNames;
    std::deque<TAnswer> Answers;
    // Plays an option dialog; by default the user closes it with the close button.
    std::function<void(QDialog&)> PlayDialog = [](QDialog& dialog) { dialog.close(); };

    std::vector<TFileDialogSetup> FileDialogs;
    std::vector<TShown> Errors;
    std::vector<TShown> Questions;
    int DialogsShown = 0;

    bool execFileDialog(QWidget* /*owner*/, TFileDialogSetup& setup) override {
        FileDialogs.push_back(setup);
        if (FileNames.empty()) {
            ADD_FAILURE() << "unexpected file dialog " << setup.Title.toStdString();
            return false;
        }
        const std::optional<QString> name = FileNames.front();
        FileNames.pop_front();
        if (!name)
            return false;
        setup.FileName = *name;
        return true;
    }

    void showError(QWidget* /*owner*/, const QString& caption, const QString& text) override {
        Errors.push_back({caption, text});
    }

    TAnswer askYesNoCancel(QWidget* /*owner*/, const QString& caption,
                           const QString& text) override {
        Questions.push_back({caption, text});
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question " << text.toStdString();
            return TAnswer::Cancel;
        }
        const TAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    // The dialog is shown (not run modally) while the script plays it.
    int execDialog(QDialog& dialog) override {
        ++DialogsShown;
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        PlayDialog(dialog);
        dialog.hide();
        return dialog.result();
    }
};
