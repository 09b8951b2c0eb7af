#include "ui/UserPageChanges.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

#include <utility>

namespace varnik::ui {

TUserPageChanges::TUserPageChanges(QTabWidget& pages, std::function<void(int)> changing)
    : QObject(&pages), pages_(pages), changing_(std::move(changing)),
      shownPage_(pages.currentIndex()) {
    // Keys go to the focus widget, wherever it is in the window; only the application sees
    // them before it does.
    qApp->installEventFilter(this);
    connect(&pages_, &QTabWidget::currentChanged, this, &TUserPageChanges::Changed);
}

void TUserPageChanges::ShowPage(int page) {
    Switch(page, TChange::ByProgram);
}

bool TUserPageChanges::InPagesWindow(const QObject* watched) const {
    return watched->isWidgetType() &&
           static_cast<const QWidget*>(watched)->window() == pages_.window();
}

bool TUserPageChanges::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if ((!mouse && type != QEvent::KeyPress) || !pages_.isEnabled() || !InPagesWindow(watched))
        return false;
    if (mouse) {
        // The tab bar still gets the press; it finds its tab already current.
        const int page =
            watched == pages_.tabBar() ? PageChosenByMouse(*static_cast<QMouseEvent*>(event)) : -1;
        if (page >= 0)
            ChangeByUser(page);
        return false;
    }
    const int page = PageChosenByKey(watched, *static_cast<QKeyEvent*>(event));
    if (page < 0)
        return false;
    if (page != pages_.currentIndex())
        ChangeByUser(page);
    event->accept();
    return true;
}

// The page whose tab the left button was pressed on, when that is not the current page; -1
// otherwise.
int TUserPageChanges::PageChosenByMouse(const QMouseEvent& event) const {
    if (event.button() != Qt::LeftButton)
        return -1;
    const QTabBar& bar = *pages_.tabBar();
    const int page = bar.tabAt(event.position().toPoint());
    if (page < 0 || page == bar.currentIndex() || !bar.isTabEnabled(page))
        return -1;
    return page;
}

// The page a page-switching key asks for, -1 for any other key: Ctrl+Tab and Ctrl+PgDown the
// next page, Ctrl+Shift+Tab and Ctrl+PgUp the previous one, round the ends; the arrows on the
// focused tab bar the neighbouring tab, stopping at the ends.
int TUserPageChanges::PageChosenByKey(const QObject* watched, const QKeyEvent& event) const {
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    const bool onTabBar = watched == pages_.tabBar();
    const int forward = pages_.tabBar()->isRightToLeft() ? -1 : 1;
    switch (event.key()) {
    case Qt::Key_Tab:
        return control ? NeighbourPage(shift ? -1 : 1, true) : -1;
    case Qt::Key_Backtab:
        return control ? NeighbourPage(-1, true) : -1;
    case Qt::Key_PageDown:
        return control ? NeighbourPage(1, true) : -1;
    case Qt::Key_PageUp:
        return control ? NeighbourPage(-1, true) : -1;
    case Qt::Key_Right:
        return onTabBar ? NeighbourPage(forward, false) : -1;
    case Qt::Key_Left:
        return onTabBar ? NeighbourPage(-forward, false) : -1;
    default:
        return -1;
    }
}

// The nearest enabled page step by step from the current one; the current page when there is
// none.
int TUserPageChanges::NeighbourPage(int step, bool wrap) const {
    const QTabBar& bar = *pages_.tabBar();
    const int count = bar.count();
    const int current = bar.currentIndex();
    int page = current;
    for (int tried = 1; tried < count; ++tried) {
        page += step;
        if (wrap)
            page = (page + count) % count;
        else if (page < 0 || page >= count)
            break;
        if (bar.isTabEnabled(page))
            return page;
    }
    return current;
}

void TUserPageChanges::ChangeByUser(int page) {
    changing_(pages_.currentIndex());
    Switch(page, TChange::ByUserAnnounced);
}

void TUserPageChanges::Switch(int page, TChange change) {
    change_ = change;
    pages_.setCurrentIndex(page);
    change_ = TChange::Unforeseen;
}

void TUserPageChanges::Changed(int page) {
    // A user's change that was not seen coming (the mouse wheel over the tabs) is still
    // announced, just after the change and before anything is painted.
    if (change_ == TChange::Unforeseen)
        changing_(shownPage_);
    shownPage_ = page;
}

} // namespace varnik::ui
