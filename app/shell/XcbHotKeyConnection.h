#pragma once
// The X11 desktop's global keys: a passive grab of the key on the root window through xcb, once for
// each state of Num Lock and Caps Lock (the X server tells those apart from the combination), and
// the presses read from the connection's events. In the application the connection is Qt's own and
// its events come through a native event filter; a test may give a connection of its own and hand
// its events to handleEvent(). Only keys whose Qt code is a printable Latin-1 character (Space, the
// letters and digits) can be grabbed: their keysym is that code. Main thread.
#include "shell/HotKeyConnection.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace parlane {

class XcbHotKeyConnection final : public HotKeyConnection, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Over the application's X11 connection, its events filtered from the application's; none when
    // the application does not run on X11 (Wayland, offscreen).
    static std::shared_ptr<XcbHotKeyConnection> forApplication();

    // Over `connection`, grabbing on the root window of its first screen. The connection outlives
    // this object.
    explicit XcbHotKeyConnection(xcb_connection_t* connection);
    ~XcbHotKeyConnection() override;

    bool grab(QKeyCombination key) override;
    void ungrab(QKeyCombination key) override;

    // Reads one event of the connection: true when it was the press of a grabbed key (reported
    // through `pressed`).
    bool handleEvent(const xcb_generic_event_t* event);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X modifier mask of a combination's modifiers; none when one of them has no X equivalent.
    static std::optional<quint16> modifierMask(Qt::KeyboardModifiers modifiers);

private:
    struct Grab {
        QKeyCombination key;
        xcb_keycode_t keycode;
        quint16 modifiers;
    };

    std::optional<xcb_keycode_t> keycodeOf(Qt::Key key) const;
    void ungrabCode(xcb_keycode_t keycode, quint16 modifiers);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QList<Grab> m_grabs;
    bool m_filtering = false;
};

} // namespace parlane
