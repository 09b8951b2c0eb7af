// varnik [FILE1 FILE2]: the desktop program. Two file names open that pair at start, as if
// they had been chosen in the two open dialogs.

#include "Dialogs.h"
#include "ProgramIcon.h"
#include "StartupDialogs.h"
#include "VarnikF.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

constexpr const char* UsageText = "Usage: varnik [FILE1 FILE2]\n"
                                  "Opens the desktop program; with two event files it opens "
                                  "that pair at start.\n";

bool AsksForHelp(const QStringList& arguments) {
    return arguments.size() == 1 &&
           (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());

    const QStringList files = QApplication::arguments().mid(1);
    if (AsksForHelp(files)) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (!files.isEmpty() && files.size() != 2) {
        std::fputs("varnik: give two event files or none.\n", stderr);
        std::fputs(UsageText, stderr);
        return 2;
    }

    TQtDialogs qtDialogs;
    TStartupFileDialogs dialogs(qtDialogs, files);
    TVarnikF window(dialogs);
    window.show();
    if (!files.isEmpty()) {
        // Once the event loop runs, so that any message shows over the visible window.
        QTimer::singleShot(0, &window, [&window, &dialogs] {
            window.OpenQVFoneClick();
            dialogs.discardUnusedNames();
        });
    }
    return QApplication::exec();
}
