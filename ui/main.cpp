// varnik [FILE1 [FILE2]]: the desktop program. Files given on the command line or dropped onto
// the window open as if they had been chosen in the two open dialogs; a study's sources
// (varnik FILE.boris) or a batch manifest as if chosen in File, Open study….

#include "core/base/Version.h"
#include "ui/CommandLine.h"
#include "ui/Dialogs.h"
#include "ui/FileDrop.h"
#include "ui/GivenFileDialogs.h"
#include "ui/ProgramIcon.h"
#include "ui/VarnikF.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <optional>

using namespace varnik::ui;

namespace {

constexpr int ExitBadUsage = 2;

void Print(const QString& text, std::FILE* stream) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<QString> answer = EarlyAnswer(argc, argv)) {
        Print(*answer, stdout);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnik"));
    QApplication::setApplicationVersion(QLatin1String(varnik::ProgramVersion));
    // Ties the window to the installed desktop entry (its icon, under Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("varnik"));
    QApplication::setWindowIcon(InstalledProgramIcon());

    const TCommandLine commandLine = ParseCommandLine(QApplication::arguments());
    switch (commandLine.Request) {
    case TCommandLine::TRequest::Help:
    case TCommandLine::TRequest::Version:
        Print(commandLine.Text, stdout);
        return 0;
    case TCommandLine::TRequest::BadUsage:
        Print(commandLine.Text, stderr);
        return ExitBadUsage;
    case TCommandLine::TRequest::OpenWindow:
        break;
    }

    TQtDialogs qtDialogs;
    TGivenFileDialogs dialogs(qtDialogs);
    TVarnikF window(dialogs);
    TFileDrop drop(window, dialogs);
    window.show();
    if (!commandLine.Files.isEmpty()) {
        // Once the event loop runs, so that any message shows over the visible window.
        QTimer::singleShot(0, &window, [&window, &dialogs, &commandLine] {
            OpenGivenFiles(window, dialogs, commandLine.Files);
        });
    }
    return QApplication::exec();
}
