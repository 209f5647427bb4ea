#pragma once
// An indeterminate progress indicator: a ring with a turning arc in `muted`, at a fixed size. Under
// reduced motion the arc stands still. Runs only while visible.
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace parlane {

class ActivityIndicator : public QWidget {
    Q_OBJECT

public:
    explicit ActivityIndicator(int side = 16, QWidget* parent = nullptr);

    bool isSpinning() const;

    // The indicator's picture with its arc at `angle` degrees from the top, clockwise: what the widget
    // paints, for places that can show only a still picture (an icon).
    static void paint(QPainter& painter, const QRectF& rect, qreal angle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
};

} // namespace parlane
