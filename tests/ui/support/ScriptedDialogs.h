#pragma once
// TDialogs for tests: answers are scripted in advance and everything shown is recorded, so
// no test ever enters a modal loop. An answer that was not scripted cancels.

#include "Dialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <ostream>
#include <vector>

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

    // The names the next file dialogs confirm, in order; an empty name cancels.
    QStringList FileAnswers;
    // Runs as a file dialog opens, before it answers (to look at the window meanwhile).
    std::function<void(const TFileDialogSetup&)> OnFileDialog;
    std::deque<TAnswer> QuestionAnswers;
    // Each runs one dialog in place of exec() and returns its result.
    std::deque<std::function<int(QDialog&)>> DialogScripts;

    std::vector<TFileDialogSetup> FileDialogs;
    std::vector<TBox> Errors;
    std::vector<TBox> Questions;
    QStringList DialogTitles;

    bool execFileDialog(QWidget*, TFileDialogSetup& setup) override {
        FileDialogs.push_back(setup);
        if (OnFileDialog)
            OnFileDialog(setup);
        if (FileAnswers.isEmpty())
            return false;
        const QString answer = FileAnswers.takeFirst();
        if (answer.isEmpty())
            return false;
        setup.FileName = answer;
        return true;
    }

    void showError(QWidget*, const QString& caption, const QString& text) override {
        Errors.push_back({caption, text});
    }

    TAnswer askYesNoCancel(QWidget*, const QString& caption, const QString& text) override {
        Questions.push_back({caption, text});
        if (QuestionAnswers.empty())
            return TAnswer::Cancel;
        const TAnswer answer = QuestionAnswers.front();
        QuestionAnswers.pop_front();
        return answer;
    }

    int execDialog(QDialog& dialog) override {
        DialogTitles.append(dialog.windowTitle());
        if (DialogScripts.empty())
            return QDialog::Rejected;
        const auto script = std::move(DialogScripts.front());
        DialogScripts.pop_front();
        return script(dialog);
    }
};
