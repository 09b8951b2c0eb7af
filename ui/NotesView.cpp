#include "NotesView.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

TNotesView::TNotesView(QTextEdit& output, bool& notesChanged)
    : output_(output), notesChanged_(notesChanged) {}

void TNotesView::AppendLine(std::string_view line) {
    pending_.append(line);
    pending_.push_back('\n');
    ++pendingLines_;
}

void TNotesView::MarkNotesChanged() {
    notesChanged_ = true;
}

void TNotesView::Flush() {
    if (pendingLines_ == 0)
        return;
    pending_.pop_back(); // the last line's end: the document's last paragraph needs none
    QString text = QString::fromUtf8(pending_.data(), static_cast<qsizetype>(pending_.size()));
    text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    pending_.clear();
    pendingLines_ = 0;

    QTextDocument& document = *output_.document();
    // The first line goes into the empty document's only paragraph; otherwise every line
    // starts a paragraph of its own after the last one. The lines take the Notes' own font,
    // not the formatting of whatever text the user pasted at the end.
    const bool empty = document.isEmpty();
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    if (!empty)
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
    end.insertText(text, QTextCharFormat());
    end.endEditBlock();
}

std::vector<std::string> NotesLines(const QTextDocument& document) {
    std::vector<std::string> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QStringList parts = block.text().split(QChar::LineSeparator);
        for (const QString& part : parts)
            lines.push_back(part.toStdString());
    }
    return lines;
}
