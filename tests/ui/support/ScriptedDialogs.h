#pragma once
// TDialogs for tests: answers are scripted in advance and everything shown is recorded, so
// no test ever enters a modal loop. A file dialog or question without a scripted answer
// cancels, and is noted in Unscripted for the tests that script every answer.

#include "ui/Dialogs.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

// The window's tests name its classes as the window does.
using namespace varnik::ui;

class TScriptedDialogs : public TDialogs {
public:
    struct TBox {
        QString Caption;
        QString Text;

        bool operator==(const TBox&) const = default;
        friend void PrintTo(const TBox& box, std::ostream* out) {
            *out << box.Caption.toStdString() << ": " << box.Text.toStdString();
        }
    };

    // The names the next file dialogs confirm, in order; an empty name cancels. A dialog that
    // takes several files confirms the lines of its answer.
    QStringList FileAnswers;
    // Runs as a file dialog opens, before it answers (to look at the window meanwhile).
    std::function<void(const TFileDialogSetup&)> OnFileDialog;
    // Runs as an error box opens (to look at the window meanwhile).
    std::function<void(const TBox&)> OnError;
    std::deque<TAnswer> QuestionAnswers;
    // Plays the user's part in every option dialog or About box, which is shown (not run
    // modally) meanwhile; the dialog's result is what it returns. By default the user
    // closes it with the close button.
    std::function<void(QDialog&)> PlayDialog = [](QDialog& dialog) { dialog.close(); };

    // What the desktop was asked to show, and whether it has an application for it.
    std::vector<QUrl> Browsed;
    std::vector<std::pair<QString, int>> Edited; // file and line
    bool DesktopOpens = true;

    std::vector<TFileDialogSetup> FileDialogs;
    std::vector<TBox> Errors;
    std::vector<TBox> Questions;
    QStringList DialogTitles;
    // Titles of the file dialogs and texts of the questions that found no answer scripted.
    QStringList Unscripted;

    bool execFileDialog(QWidget*, TFileDialogSetup& setup) override {
        FileDialogs.push_back(setup);
        if (OnFileDialog)
            OnFileDialog(setup);
        if (FileAnswers.isEmpty()) {
            Unscripted.append(setup.Title);
            return false;
        }
        const QString answer = FileAnswers.takeFirst();
        if (answer.isEmpty())
            return false;
        setup.FileNames = setup.Several ? answer.split(QLatin1Char('\n')) : QStringList{answer};
        setup.FileName = setup.FileNames.constFirst();
        return true;
    }

    void showError(QWidget*, const QString& caption, const QString& text) override {
        if (OnError)
            OnError({caption, text});
        Errors.push_back({caption, text});
    }

    TAnswer askYesNoCancel(QWidget*, const QString& caption, const QString& text) override {
        Questions.push_back({caption, text});
        if (QuestionAnswers.empty()) {
            Unscripted.append(text);
            return TAnswer::Cancel;
        }
        const TAnswer answer = QuestionAnswers.front();
        QuestionAnswers.pop_front();
        return answer;
    }

    int execDialog(QDialog& dialog) override {
        DialogTitles.append(dialog.windowTitle());
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        PlayDialog(dialog);
        dialog.hide();
        return dialog.result();
    }

    bool openInBrowser(const QUrl& url) override {
        Browsed.push_back(url);
        return DesktopOpens;
    }

    bool openInEditor(const QString& path, int line) override {
        Edited.emplace_back(path, line);
        return DesktopOpens;
    }
};
