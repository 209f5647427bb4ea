#pragma once
// What grabs a key combination for the whole desktop and reports its presses: the X server through
// xcb (XcbHotKeyConnection), or a stand-in in tests. Main thread.
#include <QKeyCombination>
#include <QObject>

namespace parlane {

class HotKeyConnection : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks for every press of `key`, whatever the desktop's focus; false when refused (another
    // program holds it, or the key has no place on the keyboard).
    virtual bool grab(QKeyCombination key) = 0;
    // Gives it back; nothing when it was not held.
    virtual void ungrab(QKeyCombination key) = 0;

signals:
    // A grabbed combination was pressed.
    void pressed(QKeyCombination key);
};

} // namespace parlane
