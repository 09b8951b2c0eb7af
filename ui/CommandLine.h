#pragma once
// varnik's command line: `varnik [FILE1 [FILE2]]`, `--help`, `--version`. Qt's own options
// (-platform, -style, ...) are taken off by QApplication before this sees the arguments.
// FILE1 and FILE2 are event files, a study's sources or one batch manifest.

#include <QString>
#include <QStringList>

#include <optional>

namespace varnik::ui {

struct TCommandLine {
    enum class TRequest { OpenWindow, Help, Version, BadUsage };

    TRequest Request = TRequest::OpenWindow;
    // The event files to open at start: none, the first, or the first and the second.
    QStringList Files;
    // What to print: the help or the version (standard output), or the fault followed by a
    // hint at --help (standard error).
    QString Text;
};

// arguments as QCoreApplication::arguments(), the program's name first.
TCommandLine ParseCommandLine(const QStringList& arguments);

// The help or the version asked for by the arguments as the program got them, read before
// there is a window system to connect to: `varnik --help` answers on a terminal without a
// display too. Nothing when they ask for anything else (Qt's own options included).
std::optional<QString> EarlyAnswer(int argc, char* argv[]);

} // namespace varnik::ui
