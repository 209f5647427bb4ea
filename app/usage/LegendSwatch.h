#pragma once
// A colour key: a 10-pixel rounded square of a colour, then its caption in `text2`.
#include "design/DesignTokens.h"

#include <QString>
#include <QWidget>

namespace parlane {

class LegendSwatch : public QWidget {
    Q_OBJECT

public:
    static constexpr int swatchSize = 10;
    static constexpr int spacing = 5;

    // The swatch is `role` at `opacity`, read when painted so that it follows the appearance.
    LegendSwatch(ColorRole role, qreal opacity, const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRole m_role;
    qreal m_opacity;
    QString m_text;
};

} // namespace parlane
