// Makes the screenshot of the AppStream metainfo: the main window after a run on the sample
// pair, with the alignments and the agreement matrix on the Notes page. Built on request:
//   cmake --build build --target varnik_screenshot
//   cd examples && QT_QPA_PLATFORM=offscreen ../build/packaging/varnik_screenshot
//       observer1.qvf observer2.qvf ../packaging/screenshots/main-window.png

#include "ui/Dialogs.h"
#include "ui/GivenFileDialogs.h"
#include "ui/ProgramIcon.h"
#include "ui/SettingsStore.h"
#include "ui/VarnikF.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>

using namespace varnik::ui;

int main(int argc, char* argv[]) {
    // The window's settings as they are after installing, not the user's.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("Usage: varnik_screenshot FILE1 FILE2 OUTPUT.png\n", stderr);
        return 2;
    }
    QApplication::setWindowIcon(ProgramIcon());
    // The alignments and the agreement matrix on, as the window reads them at start.
    TVarnikSettings settings;
    settings.Options.ShowAlign = true;
    settings.Options.ShowKappaTable = true;
    WriteVarnikSettings(settings);

    TQtDialogs qtDialogs;
    TGivenFileDialogs dialogs(qtDialogs);
    TVarnikF window(dialogs);
    auto& output = *window.findChild<QTextEdit*>(QStringLiteral("Output"));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    OpenGivenFiles(window, dialogs, arguments.mid(1, 2));
    window.ShowNotesAndCaptureAbbreviations();
    window.AlignEventsClick();
    // The end of the Notes: the last alignment, the agreement matrix and the kappa.
    output.moveCursor(QTextCursor::End);
    output.ensureCursorVisible();
    QApplication::processEvents();
    return window.grab().save(arguments[3]) ? 0 : 1;
}
