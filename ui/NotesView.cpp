#include "ui/NotesView.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace varnik::ui {

TNotesView::TNotesView(QTextEdit& output, bool& notesChanged)
    : output_(output), notesChanged_(notesChanged) {}

namespace {

// U+2029 in UTF-8: the paragraph separator a text document takes as the end of a paragraph.
constexpr std::string_view ParagraphEnd = "\xE2\x80\xA9";

} // namespace

void TNotesView::AppendLine(std::string_view line) {
    pending_.append(line);
    pending_.append(ParagraphEnd);
    ++pendingLines_;
}

void TNotesView::MarkNotesChanged() {
    notesChanged_ = true;
}

void TNotesView::Flush() {
    if (pendingLines_ == 0)
        return;
    // The last line's end is left out: the document's last paragraph needs none.
    QString text = QString::fromUtf8(pending_.data(),
                                     static_cast<qsizetype>(pending_.size() - ParagraphEnd.size()));
    // A space where a line wraps would hang past the page's edge and push the rest of its line
    // one column on, out of step with the rows of the alignment display above and below it; a
    // no-break space wraps like any other character. NotesLines gives the spaces back.
    text.replace(QLatin1Char(' '), QChar(QChar::Nbsp));
    pending_.clear();
    pendingLines_ = 0;

    QTextDocument& document = *output_.document();
    // Laid out as it is inserted, an appended range of 200,000 paragraphs would hold the
    // command for seconds. A document without a page size is not laid out; giving the size
    // back lays the whole document out anew, in steps, while the event loop runs.
    const QSizeF pageSize = document.pageSize();
    document.setPageSize(QSizeF(0, 0));
    // The appended lines are not the user's edit and can't be undone; keeping them on the
    // undo stack would cost two entries per line on every run. The user's own earlier edits
    // lose their undo too.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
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
    document.setUndoRedoEnabled(undo);
    document.setPageSize(pageSize);
}

std::vector<std::string> NotesLines(const QTextDocument& document) {
    std::vector<std::string> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
        const QStringList parts = text.split(QChar::LineSeparator);
        for (const QString& part : parts)
            lines.push_back(part.toStdString());
    }
    return lines;
}

} // namespace varnik::ui
