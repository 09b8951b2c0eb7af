#pragma once
// The user's page changes on the main window's page control, announced before they take
// effect. Qt reports a change of page only after the fact, so the user's changes are caught
// on their way in: a press on another tab, or a page-switching key anywhere in the window
// (the grids would otherwise take Ctrl+Tab for themselves). The announcement runs first,
// then the change is made. A change the program makes through ShowPage is not announced.
//
//   TUserPageChanges changes(*pages, [](int left) { /* rebuild what page `left` edited */ });
//   changes.ShowPage(2);   // the program's change: no announcement

#include <QObject>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QTabWidget;

namespace varnik::ui {

class TUserPageChanges : public QObject {
public:
    // Starts watching at once; lives as long as pages (whose child it becomes). changing gets
    // the page being left.
    TUserPageChanges(QTabWidget& pages, std::function<void(int)> changing);

    void ShowPage(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Who is changing the page at the moment.
    enum class TChange { Unforeseen, ByProgram, ByUserAnnounced };

    bool InPagesWindow(const QObject* watched) const;
    int PageChosenByMouse(const QMouseEvent& event) const;
    int PageChosenByKey(const QObject* watched, const QKeyEvent& event) const;
    int NeighbourPage(int step, bool wrap) const;
    void ChangeByUser(int page);
    void Switch(int page, TChange change);
    void Changed(int page);

    QTabWidget& pages_;
    std::function<void(int)> changing_;
    int shownPage_;
    TChange change_ = TChange::Unforeseen;
};

} // namespace varnik::ui
