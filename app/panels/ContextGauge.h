#pragma once
// The next request's share of the model's context window as a 4 px bar across the full width: a
// `surface2` track and a fill from the left, `accent` below 75 %, `warn` from 75 %, `danger` from 90 %.
// Any share above 0 shows at least a 4 px stub. A new share slides there (`springSmooth`), at once
// under reduced motion.
#include "design/DesignTokens.h"

#include <QWidget>

namespace parlane {

class ContextGauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal shownFraction READ shownFraction WRITE setShownFraction)

public:
    static constexpr int barHeight = 4;
    static constexpr qreal minimumFill = 4;

    explicit ContextGauge(qreal fraction = 0, QWidget* parent = nullptr);

    // The share to show, clamped to 0…1.
    qreal fraction() const { return m_fraction; }
    void setFraction(qreal fraction);
    // The share drawn at this moment of the animation.
    qreal shownFraction() const { return m_shown; }
    void setShownFraction(qreal fraction);

    // The fill's width for `fraction` in a bar `width` wide; its colour for `fraction`.
    static qreal fillWidth(qreal fraction, qreal width);
    static ColorRole fillColor(qreal fraction);

    QSize sizeHint() const override { return QSize(120, barHeight); }
    QSize minimumSizeHint() const override { return QSize(0, barHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_fraction = 0;
    qreal m_shown = 0;
};

} // namespace parlane
