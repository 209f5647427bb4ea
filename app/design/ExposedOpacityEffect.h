#pragma once
// ExposedOpacityEffect: an opacity effect that paints only the part of its widget being painted. Qt's
// opacity effect draws its widget whole into a picture before blending it, however little of it shows:
// a row taller than the window (an answer of many thousands of lines fading in or out) costs a
// picture of its whole height, filled and painted, at every frame of the fade. Here a widget seen
// whole still goes through Qt's effect, which keeps its picture between frames; a widget seen in part
// is drawn through a picture of the part that shows. Main thread only.
#include <QGraphicsOpacityEffect>
#include <QPointer>

namespace parlane {

class ExposedOpacityEffect : public QGraphicsOpacityEffect {
    Q_OBJECT

public:
    // The effect of `widget`, owned by it; the caller sets it with `setGraphicsEffect`.
    explicit ExposedOpacityEffect(QWidget* widget);

protected:
    void draw(QPainter* painter) override;

private:
    QPointer<QWidget> m_widget;
};

} // namespace parlane
