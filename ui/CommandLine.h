#pragma once
// varnik's command line: `varnik [FILE1 [FILE2]]`, `--help`, `--version`. Qt's own options
// (-platform, -style, ...) are taken off by QApplication before this sees the arguments.

#include <QString>
#include <QStringList>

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

} // namespace varnik::ui
