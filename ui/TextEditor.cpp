/*
 * Finds the desktop's default program for plain text and builds the command that opens a file in
 * it, at a given line where possible. DefaultEditorCommand asks xdg-mime for the id of a desktop
 * entry, reads that entry and passes its text to EditorCommandFromEntry, which takes the Exec line
 * apart and puts the file in. A step that fails gives nullopt, and the editor itself is not
 * started here.
 */
#include "ui/TextEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace varnik::ui {

namespace {

// The calling thread blocks for up to this long, 3 seconds, waiting for xdg-mime.
constexpr int QueryMilliseconds = 3000;

// How the editors whose command line is known take a line: "+N" before the file, or an option
// with the number.
struct TLineForm {
    const char* Program;
    const char* Option; // nullptr: "+N"
};

const TLineForm LineForms[] = {
    {"gedit", nullptr},      {"gnome-text-editor", nullptr},
    {"pluma", nullptr},      {"xed", nullptr},
    {"geany", nullptr},      {"gvim", nullptr},
    {"emacs", nullptr},      {"kate", "--line"},
    {"kwrite", "--line"},    {"mousepad", "--line"},
    {"featherpad", nullptr},
};

// The value of key in the [Desktop Entry] group.
QString EntryValue(const QString& entry, const QString& key) {
    bool inGroup = false;
    for (const QString& raw : entry.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Another group's heading ends this one, so the Exec of a later desktop action is not
            // taken.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The equals sign keeps Exec from matching a longer key that starts the same way.
        if (inGroup && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// The Exec line's words, quoted ones joined, field codes other than a file's dropped; the
// file's code becomes an empty word, which the caller replaces.
QStringList ExecWords(const QString& exec, bool& tookFile) {
    QStringList words = QProcess::splitCommand(exec);
    QStringList kept;
    tookFile = false;
    for (const QString& word : words) {
        static const QRegularExpression fileCode(QStringLiteral("^%[fFuU]$"));
        if (fileCode.match(word).hasMatch()) {
            // The first file code leaves one empty word and later ones leave nothing, so the file
            // is passed once: "gedit %U" becomes gedit and an empty word.
            if (!tookFile)
                kept.append(QString());
            tookFile = true;
        } else if (!(word.size() == 2 && word.startsWith(QLatin1Char('%')))) {
            kept.append(QString(word).replace(QStringLiteral("%%"), QStringLiteral("%")));
        }
    }
    return kept;
}

bool IsVarnik(const QString& program) {
    return QFileInfo(program).fileName().startsWith(QLatin1String("varnik"));
}

// The file argument, with its line where the editor is known to take one.
QStringList FileArguments(const QString& program, const QString& path, int line) {
    const QString name = QFileInfo(program).fileName();
    for (const TLineForm& form : LineForms) {
        if (name != QLatin1String(form.Program) || line < 1)
            continue;
        if (form.Option == nullptr)
            return {QStringLiteral("+%1").arg(line), path};
        return {QLatin1String(form.Option), QString::number(line), path};
    }
    return {path};
}

} // namespace

std::optional<TEditorCommand> EditorCommandFromEntry(const QString& entry, const QString& path,
                                                     int line) {
    // The command built here is a program and its arguments, with nothing to open a terminal
    // around them, so terminal entries are refused.
    if (EntryValue(entry, QStringLiteral("Type")) != QLatin1String("Application") ||
        EntryValue(entry, QStringLiteral("Terminal")) == QLatin1String("true"))
        return std::nullopt;
    bool tookFile = false;
    QStringList words = ExecWords(EntryValue(entry, QStringLiteral("Exec")), tookFile);
    if (words.isEmpty() || words.front().isEmpty() || IsVarnik(words.front()))
        return std::nullopt;
    TEditorCommand command;
    command.Program = words.takeFirst();
    // Without a file code the file goes last, through the same placeholder.
    if (!tookFile)
        words.append(QString());
    for (const QString& word : words) {
        if (word.isEmpty())
            command.Arguments += FileArguments(command.Program, path, line);
        else
            command.Arguments.append(word);
    }
    return command;
}

std::optional<TEditorCommand> DefaultEditorCommand(const QString& path, int line) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(
        query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    // The wait also returns false when the process could not start.
    if (!process.waitForFinished(QueryMilliseconds) || process.exitCode() != 0)
        return std::nullopt;
    // The output ends in a line break, which has to go before the id is tested for empty and
    // looked up as a file name.
    const QString id = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (id.isEmpty() || IsVarnik(id))
        return std::nullopt;
    const QString entryPath = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    QFile file(entryPath);
    if (entryPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return EditorCommandFromEntry(QString::fromUtf8(file.readAll()), path, line);
}

} // namespace varnik::ui
