#include "ui/OptionsDialogFrame.h"

#include "ui/ScreenFit.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

namespace varnik::ui {

namespace {

// Room kept between the panel's edge and a component that had to grow.
constexpr int Margin = 8;

// Takes the dialog's Enter and Esc before QDialog does: QDialog would press a default
// button on Enter from anywhere and reject on Esc.
class TOkButtonKeys : public QObject {
public:
    TOkButtonKeys(QDialog& dialog, QPushButton& ok) : QObject(&dialog), ok_(ok) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ok_.hasFocus())
                ok_.click();
            return true;
        default:
            return false;
        }
    }

private:
    QPushButton& ok_;
};

QSize NeededClientSize(const QFrame& panel, QSize designed) {
    QSize needed = designed;
    for (const QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect area = child->geometry();
        needed = needed.expandedTo(QSize(area.right() + 1 + Margin, area.bottom() + 1 + Margin));
    }
    return needed;
}

} // namespace

QFrame* AddDialogPanel(QDialog& dialog) {
    auto* panel = new QFrame(&dialog);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

QPushButton* AddOkButton(QDialog& dialog, QFrame& panel, int left, int top) {
    auto* ok = new QPushButton(QStringLiteral("OK"), &panel);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setGeometry(left, top, 48, 22);
    // Not a default button: a focused check box or spin field does not pass Enter to it.
    ok->setAutoDefault(false);
    ok->setDefault(false);
    new TOkButtonKeys(dialog, *ok);
    return ok;
}

void FitAndCentreDialog(QDialog& dialog, QFrame& panel, QSize clientSize) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const QSize size = NeededClientSize(panel, clientSize);
    panel.setGeometry(QRect(QPoint(0, 0), size));
    dialog.setFixedSize(size);
    CentreOnScreen(dialog);
}

} // namespace varnik::ui
