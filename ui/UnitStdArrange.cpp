// SPDX-License-Identifier: MIT
#include "DeviceGeometry.h"
#include "Monitors.h"
#include "Navigation.h"
#include "PlatformServices.h"
#include "ScreenInfo.h"
#include "Snapping.h"
#include "UnitStd.h"
#include "WindowAttributes.h"
#include "WindowPlacement.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// How long a shown window waits to be mapped, then to be placed and framed: long enough for a
// window manager under load, short enough that one that never maps or frames the window holds
// nothing up for long.
constexpr int SettleWaitMs = 2000;

Rect ToRect(const QRect& r) {
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

bool Overlap(const Rect& a, const Rect& b) {
    return QRect(a.left, a.top, a.width, a.height)
        .intersects(QRect(b.left, b.top, b.width, b.height));
}

std::optional<ArrowKey> ArrowKeyOf(int key) {
    switch (key) {
    case Qt::Key_Left:
        return ArrowKey::Left;
    case Qt::Key_Up:
        return ArrowKey::Up;
    case Qt::Key_Right:
        return ArrowKey::Right;
    case Qt::Key_Down:
        return ArrowKey::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

void TStdForm::moveEvent(QMoveEvent* event) {
    // While the window manager maps a window its outer geometry is unknown, and the moves it
    // reports then are not the user's: the window snaps once it is mapped (SettleWhenShown).
    if (windowHandle() == nullptr || !windowHandle()->isExposed()) {
        return;
    }
    if (settling_) {
        QTimer::singleShot(0, this, &TStdForm::TrySettle);
        return;
    }
    // The window system reports the window manager's moves; the program's own arrive at once.
    if (event->spontaneous()) {
        // A place the program did not choose is the user's, from the first report of the move.
        if (OuterRect().topLeft() != ownPlace_) {
            refusedPlace_.reset();
        }
        SnapWhenMoveEnds();
    } else {
        WMMove();
    }
}

void TStdForm::SnapWhenMoveEnds() {
    // Short enough to look immediate after a release, long enough to span the reports of a drag.
    constexpr int QuietMs = 100;
    if (!moveEnd_.isSingleShot()) {
        moveEnd_.setSingleShot(true);
        moveEnd_.setInterval(QuietMs);
        connect(&moveEnd_, &QTimer::timeout, this, [this] {
            // A window manager that reports no move at the release: wait for the release.
            if (PointerButtonHeld()) {
                moveEnd_.start();
                return;
            }
            if (OuterRect().topLeft() != ownPlace_) {
                WMMove();
            }
        });
    }
    moveEnd_.start();
}

void TStdForm::WMMove() {
    // Without a frame known, the outer geometry is not: a hidden window snaps with the frame it
    // will have, once the main window has one.
    if (!FrameKnown()) {
        return;
    }
    const QPoint target = SnappedPlace(OuterRect());
    if (target != OuterRect().topLeft()) {
        MoveOuter(target);
    }
}

void TStdForm::SnapBeforeShowing() {
    // A coordinate that waits for the window system's place snaps once that place is known.
    if (!FrameKnown() || (storedPosition_ && storedPosition_->fromFile)) {
        return;
    }
    const QRect outer = PlacedOuterRect();
    const QPoint target = SnappedPlace(outer);
    if (target != outer.topLeft()) {
        MoveOuter(target);
    }
}

QPoint TStdForm::SnappedPlace(const QRect& outer) const {
    std::vector<Rect> windows;
    std::optional<std::size_t> self;
    for (int i = 0; i < StdForms->Count(); ++i) {
        const TStdForm* window = StdForms->Items(i);
        if (window == this) {
            self = windows.size();
        }
        windows.push_back(ToRect(window == this ? outer : window->PlacedOuterRect()));
    }
    // During its first load the window is not registered yet; it snaps to the others all the same.
    if (!self) {
        self = windows.size();
        windows.push_back(ToRect(outer));
    }
    const Point target = SnapPosition(*self, windows, Platform().screen->Monitors());
    return {target.x, target.y};
}

void TStdForm::SettleWhenShown() {
    if (!isVisible()) {
        WMMove();
        return;
    }
    if (!settling_) {
        settling_ = true;
        exposedWhileSettling_ = false;
        placeAsked_ = false;
        settleDeadline_.setRemainingTime(SettleWaitMs);
        windowHandle()->installEventFilter(this);
        constexpr int WatchMs = 20;
        settleWatch_.setInterval(WatchMs);
        settleWatch_.callOnTimeout(this, &TStdForm::TrySettle, Qt::UniqueConnection);
        settleWatch_.start();
    }
    TrySettle();
}

void TStdForm::TrySettle() {
    if (!settling_) {
        return;
    }
    if (isVisible() && !settleDeadline_.hasExpired() && !PlacedByWindowSystem(this)) {
        // Once it is mapped, the window manager has as long again to place and frame it.
        if (!exposedWhileSettling_ && windowHandle()->isExposed()) {
            exposedWhileSettling_ = true;
            settleDeadline_.setRemainingTime(SettleWaitMs);
        }
        return;
    }
    if (isVisible() && !placeAsked_) {
        placeAsked_ = true;
        const bool waitedInVain = settleDeadline_.hasExpired();
        PlaceStoredPosition();
        // The window manager answers the move with the place it grants, which may be another one:
        // until then a report of its place is no move by the user, nor a refusal.
        if (!waitedInVain && !PlacedByWindowSystem(this)) {
            settleDeadline_.setRemainingTime(SettleWaitMs);
            return;
        }
    }
    settling_ = false;
    settleWatch_.stop();
    windowHandle()->removeEventFilter(this);
    if (isVisible()) {
        KeepRefusedPlace();
    }
    WMMove();
    for (const std::function<void()>& action : std::exchange(whenSettled_, {})) {
        action();
    }
}

void TStdForm::WhenSettled(std::function<void()> action) {
    if (settling_) {
        whenSettled_.push_back(std::move(action));
    } else {
        action();
    }
}

bool TStdForm::eventFilter(QObject* watched, QEvent* event) {
    if (settling_ && watched == windowHandle() && event->type() == QEvent::Expose) {
        // Once the toolkit has handled the exposure.
        QTimer::singleShot(0, this, &TStdForm::TrySettle);
    }
    return QWidget::eventFilter(watched, event);
}

void TStdForm::KeepRefusedPlace() {
    const QPoint placed = OuterRect().topLeft();
    if (ownPlace_ && placed != *ownPlace_) {
        // Saved where the window would have settled had the manager let it: snapped there.
        if (!refusedPlace_) {
            refusedPlace_ = SnappedPlace(QRect(*ownPlace_, OuterRect().size()));
        }
        // The window manager's place, reported late, is no move by the user.
        ownPlace_ = placed;
    }
}

void TStdForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    KeepButtonWindowAtHand(this);
    // A window hidden since start-up whose loaded position waits for the window system's place.
    if (storedPosition_) {
        QTimer::singleShot(0, this, [this] {
            if (storedPosition_ && isVisible()) {
                SettleWhenShown();
            }
        });
    }
}

void TStdForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // On a scaled desktop showing the window again puts it where the toolkit's rounded geometry
    // says: it goes back to its exact place then, and is saved at that place while hidden.
    if (DesktopScaled() && FrameKnown() && !storedPosition_) {
        const QPoint at = OuterRect().topLeft();
        storedPosition_ = StoredPosition{at.x(), at.y(), false};
    }
}

void TStdForm::BringOntoItsMonitor() {
    const std::vector<Monitor> monitors = Platform().screen->Monitors();
    const Rect frame = ToRect(OuterRect());
    if (LiesWhollyOnAMonitor(frame, monitors)) {
        return;
    }
    Point target = WhollyOnItsMonitor(frame, monitors);
    // Windows from a monitor that went away would come to the same places at its edge: one that
    // would cover another keeps apart from the others, as after a change of scale.
    const Rect landing{target.x, target.y, frame.width, frame.height};
    std::vector<Rect> others;
    for (int i = 0; i < StdForms->Count(); ++i) {
        if (const TStdForm* window = StdForms->Items(i); window != this) {
            others.push_back(ToRect(window->PlacedOuterRect()));
        }
    }
    if (std::any_of(others.begin(), others.end(),
                    [&landing](const Rect& other) { return Overlap(landing, other); })) {
        target = KeptApart(landing, others, monitors);
    }
    MoveOuter(QPoint(target.x, target.y));
}

void TStdForm::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(event);
}

void TStdForm::FormKeyDown(QKeyEvent* event) {
    if (const std::optional<ArrowKey> arrow = ArrowKeyOf(event->key())) {
        std::vector<NavigationWindow> windows;
        std::size_t self = 0;
        for (int i = 0; i < StdForms->Count(); ++i) {
            const TStdForm* window = StdForms->Items(i);
            if (window == this) {
                self = windows.size();
            }
            windows.push_back({Point{window->x(), window->y()}, window->isVisible()});
        }
        if (const auto target = FindNavigationTarget(self, windows, *arrow)) {
            StdForms->Items(static_cast<int>(*target))->activateWindow();
        }
    }
    // Last, Enter (whatever modifiers are held) does what a double-click does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FormDblClick();
    }
}
