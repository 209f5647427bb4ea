/*
 * Holds one desktop-wide key from construction to destruction and runs an action when the
 * connection reports it. A missing connection or a refused grab leaves an inert object, with no
 * signal connected and nothing to release.
 */
#include "shell/GlobalHotKey.h"

#include "shell/HotKeyConnection.h"

#include <QKeySequence>
#include <QTimer>

namespace parlane {

GlobalHotKey::GlobalHotKey(std::shared_ptr<HotKeyConnection> connection, QKeyCombination key,
                           std::function<void()> action)
    : m_connection(std::move(connection))
    , m_key(key)
    , m_action(std::move(action)) {
    if (!m_connection) {
        return;
    }
    m_grabbed = m_connection->grab(m_key);
    if (!m_grabbed) {
        qWarning("Parlane: the desktop refused the global key %s; it will not open the quick chat.",
                 qPrintable(QKeySequence(m_key).toString(QKeySequence::PortableText)));
        return;
    }
    connect(m_connection.get(), &HotKeyConnection::pressed, this, [this](QKeyCombination pressed) {
        // The connection can be shared and reports each combination grabbed through it, so other
        // keys are dropped here.
        if (pressed != m_key) {
            return;
        }
        // Out of the connection's event handling: the action may show windows and grab the focus.
        QTimer::singleShot(0, this, [this] {
            // The timer is bound to this object, so destroying it before the next turn cancels the
            // pending action.
            if (m_action) {
                m_action();
            }
        });
    });
}

GlobalHotKey::~GlobalHotKey() {
    if (m_connection && m_grabbed) {
        m_connection->ungrab(m_key);
    }
}

} // namespace parlane
