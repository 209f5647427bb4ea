/*
 * Grabs key combinations on the X11 root window and reports their presses through `pressed`.
 * grab() translates a Qt combination with modifierMask() and keycodeOf(), asks the server for it
 * under each lock state and records it in m_grabs. handleEvent() compares presses with that list,
 * and ungrab() and the destructor release from it. An object made by the constructor alone hears
 * nothing until events are handed to it; forApplication() also installs it as an event filter.
 */
#include "shell/XcbHotKeyConnection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

namespace parlane {

namespace {

// The lock states a grab must cover: none, Caps Lock, Num Lock (Mod2 on every common layout), both.
constexpr quint16 lockStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The bits handleEvent() ignores. They must include each bit used in lockStates, or a press
// grabbed under that lock would arrive and match nothing.
constexpr quint16 lockMask = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

} // namespace

std::shared_ptr<XcbHotKeyConnection> XcbHotKeyConnection::forApplication() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    auto connection = std::make_shared<XcbHotKeyConnection>(x11->connection());
    qGuiApp->installNativeEventFilter(connection.get());
    // Set only here, so the destructor removes the filter only where one was installed.
    connection->m_filtering = true;
    return connection;
#else
    return nullptr;
#endif
}

XcbHotKeyConnection::XcbHotKeyConnection(xcb_connection_t* connection)
    : m_connection(connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Without a screen m_root stays XCB_WINDOW_NONE and grab() refuses every key.
    if (screens.rem > 0) {
        m_root = screens.data->root;
    }
}

XcbHotKeyConnection::~XcbHotKeyConnection() {
    if (m_filtering && qGuiApp != nullptr) {
        qGuiApp->removeNativeEventFilter(this);
    }
    const QList<Grab> held = m_grabs;
    for (const Grab& grab : held) {
        ungrabCode(grab.keycode, grab.modifiers);
    }
    // Ungrab requests are only queued by xcb; the flush sends them.
    xcb_flush(m_connection);
}

// Each known modifier is moved from `left` into the mask, and whatever remains makes the
// combination impossible. Ctrl+Shift gives 4 | 1 = 5, while the keypad modifier gives nullopt. No
// modifiers at all is a valid mask of 0, so callers must test the optional and not its value.
std::optional<quint16> XcbHotKeyConnection::modifierMask(Qt::KeyboardModifiers modifiers) {
    const struct {
        Qt::KeyboardModifier qt;
        quint16 x;
    } table[] = {{Qt::ShiftModifier, XCB_MOD_MASK_SHIFT},
                 {Qt::ControlModifier, XCB_MOD_MASK_CONTROL},
                 {Qt::AltModifier, XCB_MOD_MASK_1},
                 {Qt::MetaModifier, XCB_MOD_MASK_4}};
    quint16 mask = 0;
    Qt::KeyboardModifiers left = modifiers;
    for (const auto& row : table) {
        if (modifiers.testFlag(row.qt)) {
            mask |= row.x;
            left &= ~Qt::KeyboardModifiers(row.qt);
        }
    }
    if (left != Qt::NoModifier) {
        return std::nullopt;
    }
    return mask;
}

// Asks the server for its whole keyboard mapping and waits for the reply at each call. The first
// keycode carrying the keysym in some column wins. The result follows the layout of the moment,
// which is why a grab stores its keycode for the later release.
std::optional<xcb_keycode_t> XcbHotKeyConnection::keycodeOf(Qt::Key key) const {
    if (key < 0x20 || key > 0x7e) {
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_keycode_t first = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    // Letters are listed by their lower-case keysym first; either case names the same key.
    const xcb_keysym_t wanted = key;
    const xcb_keysym_t lower = (key >= 'A' && key <= 'Z') ? key + ('a' - 'A') : key;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    std::optional<xcb_keycode_t> found;
    for (int code = 0; code < count && !found; ++code) {
        for (int column = 0; column < perCode; ++column) {
            // The reply is one flat table, perCode keysyms for each keycode. With 7 per code,
            // column 1 of the third code (code 2) is entry 15.
            const xcb_keysym_t keysym = keysyms[code * perCode + column];
            if (keysym == wanted || keysym == lower) {
                found = xcb_keycode_t(first + code);
                break;
            }
        }
    }
    // xcb leaves the reply to the caller to free, and `keysyms` points into it, so this must
    // follow the search.
    std::free(reply);
    return found;
}

// Either all four lock states are grabbed or none: a combination that worked only with Num Lock
// off would be worse than a refusal.
bool XcbHotKeyConnection::grab(QKeyCombination key) {
    const std::optional<quint16> modifiers = modifierMask(key.keyboardModifiers());
    const std::optional<xcb_keycode_t> keycode = keycodeOf(key.key());
    if (!modifiers || !keycode || m_root == XCB_WINDOW_NONE) {
        return false;
    }
    QList<quint16> taken;
    bool refused = false;
    for (const quint16 lock : lockStates) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            m_connection, 1, m_root, *modifiers | lock, *keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's verdict on this request, so a refusal is known before the next
        // state is tried.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            // BadAccess: another client holds it.
            std::free(error);
            refused = true;
            break;
        }
        taken.append(*modifiers | lock);
    }
    if (refused) {
        // Only the masks obtained are released: if the Num Lock state is refused, those are the
        // plain one and the Caps Lock one.
        for (const quint16 mask : std::as_const(taken)) {
            xcb_ungrab_key(m_connection, *keycode, m_root, mask);
        }
        xcb_flush(m_connection);
        return false;
    }
    m_grabs.append({key, *keycode, *modifiers});
    xcb_flush(m_connection);
    return true;
}

void XcbHotKeyConnection::ungrab(QKeyCombination key) {
    for (qsizetype i = 0; i < m_grabs.size(); ++i) {
        if (m_grabs[i].key == key) {
            ungrabCode(m_grabs[i].keycode, m_grabs[i].modifiers);
            m_grabs.removeAt(i);
            xcb_flush(m_connection);
            return;
        }
    }
}

// Does not flush, so that callers can send several releases at once; each caller must flush
// afterwards.
void XcbHotKeyConnection::ungrabCode(xcb_keycode_t keycode, quint16 modifiers) {
    for (const quint16 lock : lockStates) {
        xcb_ungrab_key(m_connection, keycode, m_root, modifiers | lock);
    }
}

bool XcbHotKeyConnection::handleEvent(const xcb_generic_event_t* event) {
    // The top bit only marks events sent by a client through SendEvent; the type is in the other
    // seven.
    if (event == nullptr || (event->response_type & 0x7f) != XCB_KEY_PRESS) {
        return false;
    }
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // The lock states do not count; everything else must match exactly.
    const quint16 state = press->state & ~lockMask & 0xff;
    for (const Grab& grab : std::as_const(m_grabs)) {
        if (press->detail == grab.keycode && state == grab.modifiers) {
            emit pressed(grab.key);
            return true;
        }
    }
    return false;
}

bool XcbHotKeyConnection::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Only under this name does `message` point to an xcb event, so the cast below depends on the
    // test.
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    return handleEvent(static_cast<const xcb_generic_event_t*>(message));
}

} // namespace parlane
