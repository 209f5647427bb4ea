#pragma once
// The usage report's thin proportion bar: a `surface2` capsule across the width and, from its leading
// edge, a capsule of the bar's colour for the share it shows (3 pixels at least once anything is
// shared, the whole width at 1 or more). Decorative: the row around it says the figures.
#include "design/DesignTokens.h"

#include <QWidget>

class QPainter;

namespace parlane {

class ShareBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 6;
    static constexpr qreal minimumFill = 3;

    // The fill is `role` at `opacity`, read when painted so that it follows the appearance.
    ShareBar(double fraction, ColorRole role, qreal opacity = 1, QWidget* parent = nullptr);

    double fraction() const { return m_fraction; }

    // The width of the fill in a bar `width` wide: 0 for a share of 0 or less (or not a number).
    static qreal fillWidth(double fraction, qreal width);
    // Draws a bar in `rect` (its height centred in the rectangle).
    static void paint(QPainter& painter, const QRectF& rect, double fraction, ColorRole role,
                      qreal opacity = 1);

    QSize sizeHint() const override { return QSize(60, height); }
    QSize minimumSizeHint() const override { return QSize(0, height); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    ColorRole m_role;
    qreal m_opacity;
};

} // namespace parlane
