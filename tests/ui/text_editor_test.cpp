// The user's text editor for a problem of File, Check files…: the desktop's default
// application for text/plain, started from its entry at the problem's line where the editor
// takes one, and never Varnik, which handles event files.

#include "ui/TextEditor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace varnik::ui;

namespace {

const QString Path = QStringLiteral("/data/obs 1.qvf");

QString Entry(const char* exec, const char* more = "") {
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=An editor\nExec=%1\n%2")
        .arg(QLatin1String(exec), QLatin1String(more));
}

TEST(EditorCommandFromEntry, PassesTheLineWhereTheEditorTakesOneAndRefusesVarnik) {
    const struct {
        QString Entry;
        std::optional<TEditorCommand> Command;
    } cases[] = {
        {Entry("gedit %U"), TEditorCommand{"gedit", {"+12", Path}}},
        {Entry("/usr/bin/gnome-text-editor %U"),
         TEditorCommand{"/usr/bin/gnome-text-editor", {"+12", Path}}},
        {Entry("kate -b %U"), TEditorCommand{"kate", {"-b", "--line", "12", Path}}},
        {Entry("mousepad %F"), TEditorCommand{"mousepad", {"--line", "12", Path}}},
        // An editor whose line option is not known opens the file at its start.
        {Entry("someeditor --new-window %f %i"),
         TEditorCommand{"someeditor", {"--new-window", Path}}},
        {Entry("leafpad"), TEditorCommand{"leafpad", {Path}}},
        {Entry("\"/opt/My Editor/edit\" %f"), TEditorCommand{"/opt/My Editor/edit", {Path}}},
        // Varnik is the desktop's handler of event files, but no text editor.
        {Entry("varnik %F"), std::nullopt},
        {Entry("/usr/bin/varnik %F"), std::nullopt},
        // A terminal program needs a terminal the window can't name; not an application.
        {Entry("vim %F", "Terminal=true\n"), std::nullopt},
        {QStringLiteral("[Desktop Entry]\nType=Link\nURL=https://example.org\n"), std::nullopt},
        {QStringLiteral("[Desktop Entry]\nType=Application\nName=No command\n"), std::nullopt},
        // Exec of another group does not count.
        {QStringLiteral("[Desktop Action new]\nExec=gedit --new\n[Desktop Entry]\n"
                        "Type=Application\nExec=gedit %U\n"),
         TEditorCommand{"gedit", {"+12", Path}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry.toStdString());
        const std::optional<TEditorCommand> command = EditorCommandFromEntry(c.Entry, Path, 12);
        ASSERT_EQ(command.has_value(), c.Command.has_value());
        if (command) {
            EXPECT_EQ(command->Program, c.Command->Program);
            EXPECT_EQ(command->Arguments, c.Command->Arguments);
        }
    }
}

// A desktop of its own: xdg-mime on the PATH answers with the entry given, which lies in the
// applications folder of XDG_DATA_HOME.
class DefaultEditor : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        savedPath_ = qgetenv("PATH");
        savedData_ = qgetenv("XDG_DATA_HOME");
        QDir(home_.path()).mkpath(QStringLiteral("bin"));
        QDir(home_.path()).mkpath(QStringLiteral("share/applications"));
        qputenv("PATH",
                QFile::encodeName(home_.filePath(QStringLiteral("bin"))) + ":" + savedPath_);
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("share"))));
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        qputenv("XDG_DATA_HOME", savedData_);
    }

    void Desktop(const char* answer, const char* entryName, const QString& entry) {
        QFile query(home_.filePath(QStringLiteral("bin/xdg-mime")));
        ASSERT_TRUE(query.open(QIODevice::WriteOnly));
        query.write(QByteArray("#!/bin/sh\necho ") + answer + "\n");
        query.close();
        query.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile file(home_.filePath(QStringLiteral("share/applications/")) +
                   QLatin1String(entryName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry.toUtf8());
    }

private:
    QTemporaryDir home_;
    QByteArray savedPath_;
    QByteArray savedData_;
};

TEST_F(DefaultEditor, IsTheDesktopsTextEditorNeverVarnik) {
    Desktop("test-editor.desktop", "test-editor.desktop", Entry("gedit %U"));
    const std::optional<TEditorCommand> editor = DefaultEditorCommand(Path, 3);
    ASSERT_TRUE(editor.has_value());
    EXPECT_EQ(editor->Program, QStringLiteral("gedit"));
    EXPECT_EQ(editor->Arguments, QStringList({"+3", Path}));

    Desktop("varnik.desktop", "varnik.desktop", Entry("varnik %F"));
    EXPECT_FALSE(DefaultEditorCommand(Path, 3).has_value());
    // An answer naming no entry there is.
    Desktop("missing.desktop", "other.desktop", Entry("gedit %U"));
    EXPECT_FALSE(DefaultEditorCommand(Path, 3).has_value());
}

} // namespace
