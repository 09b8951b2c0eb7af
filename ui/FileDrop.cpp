#include "ui/FileDrop.h"

#include "ui/GivenFileDialogs.h"
#include "ui/VarnikF.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace varnik::ui {

TFileDrop::TFileDrop(TVarnikF& window, TGivenFileDialogs& dialogs)
    : window_(window), dialogs_(dialogs) {
    // A drag goes to the innermost widget under it that takes drops (the Notes, a cell
    // editor) or else to the window; watching the whole application catches it on all of them.
    window_.setAcceptDrops(true);
    qApp->installEventFilter(this);
}

QStringList DraggedLocalFiles(const QMimeData& data) {
    QStringList files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            return {};
        files.append(url.toLocalFile());
    }
    return files;
}

bool TFileDrop::IsOnWindow(const QObject* watched) const {
    if (!watched->isWidgetType())
        return false;
    return static_cast<const QWidget*>(watched)->window() == &window_;
}

// What the open dialogs would let the user choose: existing files, not folders.
bool TFileDrop::CanOpen(const QStringList& files) const {
    if (files.isEmpty() || files.size() > 2 || !window_.FirstOpenAvailable())
        return false;
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile())
            return false;
    }
    return true;
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (!IsOnWindow(watched))
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = DraggedLocalFiles(*drop->mimeData());
    if (files.isEmpty())
        return false;
    if (!CanOpen(files)) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // Once the drop is over: the open may show dialogs and message boxes, which must not
        // hold up the program the files were dragged from.
        QTimer::singleShot(0, &window_,
                           [this, files] { OpenGivenFiles(window_, dialogs_, files); });
    }
    return true;
}

} // namespace varnik::ui
