#pragma once
// The user's text editor as the desktop names it: the default application for text/plain
// (xdg-mime), started from its desktop entry's Exec line. The entry gives no way to pass a
// line, so the line is passed where the editor is one whose command line is known to take it.
// Varnik itself is never taken for the editor, though it handles its own event files.

#include <QString>
#include <QStringList>

#include <optional>

namespace varnik::ui {

struct TEditorCommand {
    QString Program;
    QStringList Arguments;

    bool operator==(const TEditorCommand&) const = default;
};

// The command that opens path at line (1-based) with the desktop entry whose text is entry;
// nothing when the entry is no application entry to start so (no Exec, a terminal program, or
// Varnik).
std::optional<TEditorCommand> EditorCommandFromEntry(const QString& entry, const QString& path,
                                                     int line);

// The command for the desktop's default text editor; nothing when the desktop names none.
std::optional<TEditorCommand> DefaultEditorCommand(const QString& path, int line);

} // namespace varnik::ui
