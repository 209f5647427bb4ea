#pragma once
// Keeps a window's least size at what its content needs, and never below a floor: a window narrower
// than its columns (a sidebar, a chat's composer and its side panel side by side) would cut them.
// The least size follows each new layout of the window; growing it grows a smaller window with it.
#include <QObject>
#include <QSize>

class QWidget;

namespace parlane {

class LeastWindowSize : public QObject {
    Q_OBJECT

public:
    // Sets `window`'s least size from now on; the object belongs to the window.
    LeastWindowSize(QWidget& window, QSize floor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget& m_window;
    QSize m_floor;
};

} // namespace parlane
