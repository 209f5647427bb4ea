#pragma once
// One key combination grabbed for the whole desktop while the object lives: made, it asks the
// connection for the key (a refusal is logged, and the key then never fires); gone, it gives the key
// back. A press runs the action on a later turn of the main event loop, never inside the connection's
// event handling. Main thread.
#include <QKeyCombination>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace parlane {

class HotKeyConnection;

class GlobalHotKey final : public QObject {
    Q_OBJECT

public:
    // The quick chat's global key: Ctrl+Alt+Space.
    static QKeyCombination quickChatKey() { return QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space); }

    GlobalHotKey(std::shared_ptr<HotKeyConnection> connection, QKeyCombination key,
                 std::function<void()> action);
    ~GlobalHotKey() override;

    QKeyCombination key() const { return m_key; }
    // The desktop gave the key.
    bool isGrabbed() const { return m_grabbed; }

private:
    std::shared_ptr<HotKeyConnection> m_connection;
    QKeyCombination m_key;
    std::function<void()> m_action;
    bool m_grabbed = false;
};

} // namespace parlane
