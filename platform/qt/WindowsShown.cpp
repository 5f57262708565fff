// SPDX-License-Identifier: MIT
#include "WindowsShown.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

// Runs an action once after all visible top-level windows are exposed, and not while no window is
// visible. A watcher on the application checks once when the event loop runs and again after each
// expose event; when a check succeeds it stops watching, runs the action and deletes itself, so
// the caller keeps no handle to it.
bool AllWindowsShown() {
    bool any = false;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            any = true;
            if (widget->windowHandle() == nullptr || !widget->windowHandle()->isExposed()) {
                return false;
            }
        }
    }
    return any;
}

// Watches every expose event of the application until all windows are shown.
class ShownWatch final : public QObject {
public:
    explicit ShownWatch(std::function<void()> action) : action_(std::move(action)) {
        qApp->installEventFilter(this);
        // Windows shown before the event loop ran may already be exposed.
        QTimer::singleShot(0, this, [this] { Check(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            // Checked from the event loop, so that the action never runs inside the delivery of an
            // expose event.
            QTimer::singleShot(0, this, [this] { Check(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Check() {
        if (action_ && AllWindowsShown()) {
            qApp->removeEventFilter(this);
            // Several checks may be queued: emptying action_ before the call makes the later ones
            // do nothing, even if the action runs an event loop itself.
            std::exchange(action_, nullptr)();
            deleteLater();
        }
    }

    std::function<void()> action_;
};

} // namespace

void CallWhenWindowsShown(std::function<void()> action) {
    new ShownWatch(std::move(action));
}
