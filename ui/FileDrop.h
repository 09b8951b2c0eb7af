#pragma once
// Event files dragged onto the main window open as if chosen in the two open dialogs: two
// files as the first and the second file, one file as the first (the second open dialog
// follows, as ever), and one study's source as if chosen in File, Open study…. A drag of local
// files is the window's wherever it points (the Notes would otherwise take the names as text);
// it is refused when it carries anything but one or two existing files, or while File, Open
// 1st QVF file is greyed. Drags without local files are left to the widget below them.

#include <QObject>
#include <QStringList>

class QMimeData;

namespace varnik::ui {

class TGivenFileDialogs;
class TVarnikF;

class TFileDrop : public QObject {
    Q_OBJECT

public:
    // dialogs are the window's own; both must outlive this object, which starts watching
    // drags at once.
    TFileDrop(TVarnikF& window, TGivenFileDialogs& dialogs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOnWindow(const QObject* watched) const;
    bool CanOpen(const QStringList& files) const;

    TVarnikF& window_;
    TGivenFileDialogs& dialogs_;
};

// The local files a drag carries, in its order; empty when it carries none or anything else
// as well (a web address, say).
QStringList DraggedLocalFiles(const QMimeData& data);

} // namespace varnik::ui
