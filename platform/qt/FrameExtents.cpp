// SPDX-License-Identifier: MIT
#include "FrameExtents.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <unordered_map>

namespace {

// Each window's extents as last read (none: not set then), forgotten when the window manager
// sets them again, so that moves ask the server nothing.
class ExtentsCache final : public QAbstractNativeEventFilter {
public:
    // Whether the window manager supports the extents is asked once, here; the answer then holds
    // for the life of the cache.
    explicit ExtentsCache(xcb_connection_t* connection)
        : connection_(connection), extents_(X11Atom("_NET_FRAME_EXTENTS")),
          supported_(WindowManagerSupports("_NET_FRAME_EXTENTS")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool Supported() const { return supported_; }

    std::optional<QMargins> Get(xcb_window_t window) {
        if (!supported_) {
            return std::nullopt;
        }
        // A stored none is a hit too, so a window without extents costs one request, not one per
        // call, until a notification drops its entry.
        const auto known = read_.find(window);
        if (known != read_.end()) {
            return known->second;
        }
        X11Property32 property(connection_, window, extents_, XCB_ATOM_CARDINAL, 4);
        // The property's order differs from that of QMargins (left, top, right, bottom), hence the
        // swapped indices: 1, 2, 30, 4 becomes left 1, top 30, right 2, bottom 4. A missing or
        // shorter property does not yield four values and gives none.
        const auto values = property.Values();
        // Left, right, top, bottom.
        const std::optional<QMargins> margins =
            values.size() == 4 ? std::optional<QMargins>(QMargins(
                                     static_cast<int>(values[0]), static_cast<int>(values[2]),
                                     static_cast<int>(values[1]), static_cast<int>(values[3])))
                               : std::nullopt;
        read_.emplace(window, margins);
        return margins;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by another client; masked off, 0x9c counts as 0x1c,
        // a property change.
        const auto type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->atom == extents_) {
                // Dropped rather than read again here, so several changes in a row cost one
                // request, at the next Get. Erasing a window that was never read does nothing.
                read_.erase(change->window);
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            // Its number may name another window later.
            read_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        }
        // The toolkit needs these events as well, so none is consumed.
        return false;
    }

private:
    xcb_connection_t* connection_;
    xcb_atom_t extents_;
    bool supported_;
    std::unordered_map<xcb_window_t, std::optional<QMargins>> read_;
};

ExtentsCache* Cache() {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return nullptr;
    }
    // Built on the first call that finds a connection, and shared by both public functions from
    // then on.
    static ExtentsCache cache(connection);
    return &cache;
}

} // namespace

std::optional<QMargins> ReportedFrameExtents(const QWidget* window) {
    ExtentsCache* cache = Cache();
    // Asked only of a window that exists: asking must not create it.
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (cache == nullptr || id == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return cache->Get(id);
}

bool WindowManagerReportsFrames() {
    const ExtentsCache* cache = Cache();
    return cache != nullptr && cache->Supported();
}
