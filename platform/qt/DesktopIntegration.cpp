// SPDX-License-Identifier: MIT
#include "DesktopIntegration.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <algorithm>
#include <xcb/xcb.h>

namespace {

// Fits the program into the desktop through event filters and translators installed on the
// application object, and through an environment variable that Qt reads at startup.
// PreferX11Platform has to run before that object is created, the other functions after. The
// native filter swallows raw X11 events before Qt sees them, while the Qt event filter only
// watches and lets everything through.
class WindowManagerGrabFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        // The top bit of response_type marks an event sent by another client, so it is masked off:
        // 0x8a and 0x0a both count as XCB_FOCUS_OUT (10).
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The focus stays where it was: the grab's end gives it back without another event.
        return (event->response_type & 0x7f) == XCB_FOCUS_OUT &&
               reinterpret_cast<const xcb_focus_out_event_t*>(event)->mode == XCB_NOTIFY_MODE_GRAB;
    }
};

class FocusReturn final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide) {
            return false;
        }
        // Installed on the application, the filter sees events of other objects too, such as
        // QWindow; for those the cast gives null.
        const auto* window = qobject_cast<QWidget*>(watched);
        if (window == nullptr || !window->isWindow() || !window->isModal() ||
            window->parentWidget() == nullptr) {
            return false;
        }
        // Unless another window of the program has taken the focus meanwhile.
        const QPointer<QWidget> owner = window->parentWidget()->window();
        // Deferred to the event loop so that the focus is judged after the hide is done; with
        // owner as context, the call is dropped if owner is destroyed first.
        QTimer::singleShot(0, owner, [owner] {
            if (owner && owner->isVisible() && QApplication::activeWindow() == nullptr) {
                owner->activateWindow();
            }
        });
        return false;
    }
};

// Menus are chosen from with single clicks. A double click reaching an open menu repeats the press
// that opened it, or a press on it that the first click of the pair has already answered.
class MenuDoubleClickFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::MouseButtonDblClick && qobject_cast<QMenu*>(watched);
    }
};

template <typename Filter> void InstallApplicationFilterOnce() {
    QCoreApplication* application = QCoreApplication::instance();
    const QObjectList& children = application->children();
    if (std::none_of(children.begin(), children.end(), [](const QObject* child) {
            return dynamic_cast<const Filter*>(child) != nullptr;
        })) {
        application->installEventFilter(new Filter(application));
    }
}

} // namespace

void ReturnFocusFromClosedModalWindows() {
    InstallApplicationFilterOnce<FocusReturn>();
}

void KeepMenusOpenOnDoubleClicks() {
    InstallApplicationFilterOnce<MenuDoubleClickFilter>();
}

void IgnoreWindowManagerKeyboardGrabs() {
    static WindowManagerGrabFilter filter;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCoreApplication::instance()->installNativeEventFilter(&filter);
    }
}

bool InstallTranslation(const QString& name, const QLocale& locale, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The lookup falls back from the full locale to the language, so qtbase_ja.qm serves Japanese
    // in Japan.
    if (translator->load(locale, name, QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

void InstallQtTranslations(const QLocale& locale) {
    InstallTranslation(QStringLiteral("qtbase"), locale,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool PreferX11Platform() {
    // An empty DISPLAY counts as no display, but QT_QPA_PLATFORM counts as chosen even when empty.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

void ForgetPreferredPlatform() {
    // Removes the variable whoever set it, so PreferX11Platform's result tells whether the value
    // was the program's own.
    qunsetenv("QT_QPA_PLATFORM");
}
