#pragma once
// The transcript's floating button back to the newest message: "Aller au dernier message" while
// idle, "Suivre la réponse" while a turn runs, on a floating surface. It comes and goes with a fade
// and a 6 px slide (0.14 s ease-out); while it goes it still draws but no longer takes clicks.
// Main thread only.
#include <QAbstractButton>

namespace parlane {

class JumpToBottomButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal presence READ presence WRITE setPresence)

public:
    // The slide, in px, while the button comes and goes.
    static constexpr int slide = 6;

    explicit JumpToBottomButton(QWidget* parent = nullptr);

    static QString title(bool following);
    // A turn runs: the button offers to follow the answer.
    void setFollowing(bool following);

    // Shows or hides the button, animated.
    void setPresented(bool presented);
    bool isPresented() const { return m_presented; }
    // 0 gone … 1 fully shown.
    qreal presence() const { return m_presence; }
    void setPresence(qreal presence);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the surface stands in the button once it is in place: the rest is its shadow's room and
    // the slide's.
    QRectF surfaceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_presented = false;
    qreal m_presence = 0;
    // The transcript places the button at every scroll: its size is measured once per title and font.
    mutable QSize m_sizeHint;
};

} // namespace parlane
