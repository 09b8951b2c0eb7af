#pragma once
// The Notes on screen. The analysis appends whole lines; TNotesView gathers a command's lines
// and puts them at the end of the Notes control in one insertion when the command ends (or
// stops), so a run of 200,000 lines costs one edit of the document rather than 200,000, and
// the lines land at the end whatever the caret or the selection. Marking the Notes changed
// sets the window's NotesChanged flag, which only a real save clears. The appended lines'
// spaces are no-break spaces on screen, so that long lines wrap at the last character that
// fits (see Flush).

#include "core/base/NotesSink.h"

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QTextDocument;
class QTextEdit;

namespace varnik::ui {

class TNotesView : public varnik::TNotesSink {
public:
    TNotesView(QTextEdit& output, bool& notesChanged);

    void AppendLine(std::string_view line) override;
    void MarkNotesChanged() override;

    // Puts the lines gathered since the last flush at the end of the Notes.
    void Flush();
    std::size_t PendingLines() const { return pendingLines_; }

private:
    QTextEdit& output_;
    bool& notesChanged_;
    std::string pending_; // UTF-8 lines, each ended by U+2029
    std::size_t pendingLines_ = 0;
};

// The Notes as lines (UTF-8): one per paragraph, and a line break inside a paragraph (a
// pasted U+2028) also ends a line. No-break spaces come back as spaces, as the clipboard
// gives them too (so a no-break space the user typed is saved as a space).
std::vector<std::string> NotesLines(const QTextDocument& document);

} // namespace varnik::ui
