// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

// What the window tests share to look at the desktop from outside: the X server as another
// client sees it, the X tools, and another application's window.

inline constexpr int Timeout = 10000;

// The X server as another client sees it: a connection of the test's own, so that requests the
// program has not yet sent out are not seen.
class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

    xcb_window_t Root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    xcb_atom_t Atom(const char* name) const {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The 32-bit items of a property; nothing when the window lacks it.
    std::optional<std::vector<uint32_t>> Property(xcb_window_t window, const char* name) const {
        const auto cookie = xcb_get_property(connection_, 0, window, Atom(name),
                                             XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &free);
        if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32) {
            return std::nullopt;
        }
        const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
    }

    // Whether the window's _NET_WM_STATE holds the state (for example "_NET_WM_STATE_ABOVE").
    bool HasState(xcb_window_t window, const char* state) const {
        const auto states = Property(window, "_NET_WM_STATE");
        const xcb_atom_t atom = Atom(state);
        return states && std::find(states->begin(), states->end(), atom) != states->end();
    }

    // The managed windows from the bottom of the window manager's stacking to the top; the test
    // desktop's panel, which window managers keep above every window, left out.
    std::vector<uint32_t> Stacking() const {
        std::vector<uint32_t> stacking =
            Property(Root(), "_NET_CLIENT_LIST_STACKING").value_or(std::vector<uint32_t>{});
        const xcb_atom_t dock = Atom("_NET_WM_WINDOW_TYPE_DOCK");
        std::erase_if(stacking, [this, dock](uint32_t window) {
            const auto types = Property(window, "_NET_WM_WINDOW_TYPE");
            return types && std::find(types->begin(), types->end(), dock) != types->end();
        });
        return stacking;
    }

    bool Viewable(xcb_window_t window) const {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
            xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr),
            &free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Where the window's client area lies on the screen.
    QPoint Position(xcb_window_t window) const {
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> reply(
            xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, window, Root(), 0, 0), nullptr),
            &free);
        return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-100000, -100000);
    }

    // The size of the window's client area on the server.
    QSize Size(xcb_window_t window) const {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr),
            &free);
        return reply ? QSize(reply->width, reply->height) : QSize();
    }

    // The window the window manager has made active (xfwm4 adds a second value to the property).
    xcb_window_t ActiveWindow() const {
        const auto active = Property(Root(), "_NET_ACTIVE_WINDOW");
        return active && !active->empty() ? active->front() : xcb_window_t{XCB_WINDOW_NONE};
    }

    // The frame the window manager drew around the window, as it publishes it; none when it has
    // published none.
    QMargins FrameExtents(xcb_window_t window) const {
        const auto extents = Property(window, "_NET_FRAME_EXTENTS");
        if (!extents || extents->size() != 4) {
            return {};
        }
        return {static_cast<int>(extents->at(0)), static_cast<int>(extents->at(2)),
                static_cast<int>(extents->at(1)), static_cast<int>(extents->at(3))};
    }

    // Where the window and the frame the window manager drew around it stand on the screen.
    QRect OuterRect(xcb_window_t window) const {
        return QRect(Position(window), Size(window)).marginsAdded(FrameExtents(window));
    }

    // Whether a compositing manager draws the screen (owns _NET_WM_CM_S0).
    bool Compositing() const {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> reply(
            xcb_get_selection_owner_reply(
                connection_, xcb_get_selection_owner(connection_, Atom("_NET_WM_CM_S0")), nullptr),
            &free);
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    // The window's own pixels: what it drew, whether or not a compositing window manager blends
    // it with what lies below on the screen (as it does a translucent window).
    QImage Image(xcb_window_t window) const {
        const QSize size = Size(window);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              static_cast<uint16_t>(size.width()),
                                              static_cast<uint16_t>(size.height()), ~0U),
                                nullptr),
            &free);
        if (!reply || (reply->depth != 24 && reply->depth != 32) ||
            xcb_get_image_data_length(reply.get()) < size.width() * size.height() * 4) {
            return {};
        }
        return QImage(xcb_get_image_data(reply.get()), size.width(), size.height(),
                      static_cast<qsizetype>(size.width()) * 4, QImage::Format_RGB32)
            .copy();
    }

private:
    xcb_connection_t* connection_;
};

// Where a window the program or another client puts at `asked` may stand: there, or moved wholly
// into the work area. xfwm4, mutter and KWin may keep windows out from under the panels and on
// the screen (whether they do depends on how the window came there: xfwm4 leaves a window the
// program places before it is shown on a scaled desktop); openbox leaves every window where it was
// put. The program cannot change it: it keeps a window where the window manager has it, and saves
// the place it was given.
inline QList<QPoint> AllowedPlaces(QPoint asked, QSize outer, const QRect& workArea) {
    if (qEnvironmentVariable("TESSARO_TEST_WM", QStringLiteral("openbox")) ==
        QLatin1String("openbox")) {
        return {asked};
    }
    const QPoint inside(
        std::clamp(asked.x(), workArea.left(), workArea.right() + 1 - outer.width()),
        std::clamp(asked.y(), workArea.top(), workArea.bottom() + 1 - outer.height()));
    return inside == asked ? QList<QPoint>{asked} : QList<QPoint>{asked, inside};
}

// The window's X window now: Qt may re-create it (after a stay-on-top change, at its next showing)
// while QWidget::winId() still gives the first one.
inline xcb_window_t Id(const QWidget* w) {
    return static_cast<xcb_window_t>(w->windowHandle() != nullptr ? w->windowHandle()->winId()
                                                                  : w->winId());
}

// Settings that place the six windows in a row with gaps, so that none covers another.
inline QString SettingsApart(const QString& main = QString()) {
    QString text;
    for (int n = 0; n < 6; ++n) {
        text += QStringLiteral("[%1]\nLeft=%2\nTop=100\n").arg(n).arg(100 + 150 * n);
    }
    return text + QStringLiteral("[MAIN]\n") + main;
}

// Runs a tool to its end while the program goes on handling its events.
[[nodiscard]] inline bool Run(const QString& program, const QStringList& arguments,
                              QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(Timeout) ||
        !QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, Timeout)) {
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromUtf8(process.readAllStandardOutput());
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

[[nodiscard]] inline bool Xdotool(const QStringList& arguments) {
    return Run(QStringLiteral("xdotool"), arguments);
}

// Gives a window the focus the way a user's click does: through the window manager.
[[nodiscard]] inline bool Activate(QWidget* w) {
    return Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                    QString::number(Id(w))}) &&
           QTest::qWaitFor([w] { return w->isActiveWindow(); }, Timeout);
}

[[nodiscard]] inline bool Raise(QWidget* w) {
    return Xdotool({QStringLiteral("windowraise"), QString::number(Id(w))});
}

// A terminal window of another program, below the button windows.
class OtherApplication {
public:
    OtherApplication() {
        const QString title =
            QStringLiteral("other-application-%1").arg(QCoreApplication::applicationPid());
        xterm_.start(QStringLiteral("xterm"),
                     {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                      QStringLiteral("40x8+300+400")});
        QString found;
        if (xterm_.waitForStarted(Timeout) &&
            Run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                 title},
                &found)) {
            window_ = found.split(u'\n', Qt::SkipEmptyParts).value(0);
        }
    }
    ~OtherApplication() {
        xterm_.kill();
        xterm_.waitForFinished(Timeout);
    }
    OtherApplication(const OtherApplication&) = delete;
    OtherApplication& operator=(const OtherApplication&) = delete;

    xcb_window_t Window() const { return window_.toUInt(); }

    [[nodiscard]] bool Activate() {
        return !window_.isEmpty() &&
               Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_}) &&
               QTest::qWaitFor(
                   [] { return QGuiApplication::applicationState() == Qt::ApplicationInactive; },
                   Timeout);
    }

private:
    QProcess xterm_;
    QString window_;
};
