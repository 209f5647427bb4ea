#pragma once
// A small on/off switch with its title on the left: the title in `label` type and `text2`, then a
// 26 × 15 track, `accent` when on and `surface2` with a `border` outline when off, whose knob slides
// with the quick spring (a short fade under reduced motion). Checkable; the title is drawn verbatim.
#include <QAbstractButton>
#include <QString>

namespace parlane {

class SwitchButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal knob READ knob WRITE setKnob)

public:
    static constexpr int trackWidth = 26;
    static constexpr int trackHeight = 15;
    static constexpr int spacing = 6;

    explicit SwitchButton(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // The knob's place: 0 off, 1 on.
    qreal knob() const { return m_knob; }
    void setKnob(qreal position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    qreal m_knob = 0;
};

} // namespace parlane
