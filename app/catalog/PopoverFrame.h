#pragma once
// A popover under a control: a popup frame that shows one content widget as it is, placed below its
// anchor's bottom edge (kept on the anchor's screen), on the raised surface with a hairline outline.
// It closes on Escape or a click outside; a click on the anchor itself only closes it, so that the
// anchor's own click does not open it again. Deletes itself once closed.
#include <QFrame>
#include <QPointer>

namespace parlane {

class PopoverFrame : public QFrame {
    Q_OBJECT

public:
    // Takes `content` as its child.
    PopoverFrame(QWidget* anchor, QWidget* content);

    QWidget* content() const { return m_content; }
    // Sizes the frame to its content, places it under the anchor and shows it.
    void open();

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    QWidget* m_content;
};

} // namespace parlane
