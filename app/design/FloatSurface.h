#pragma once
// The background of floating elements (palette, composer, dock, tray, toast…): a rounded surface in
// `floatSolid` with an outline, an optional shadow and, when translucent in the dark appearance, a
// faint sheen on its upper edge.
#include "design/DesignTokens.h"

#include <QMargins>
#include <QWidget>

class QPainter;

namespace parlane {

class FloatSurface : public QWidget {
    Q_OBJECT

public:
    struct Style {
        qreal radius = 14;
        ColorRole stroke = ColorRole::border; // the composer's field highlights itself with `accent`
        qreal lineWidth = 1;
        bool shadow = true;

        bool operator==(const Style&) const = default;
    };

    // Shadow geometry: black, blurred over this radius and dropped this far down.
    static constexpr int shadowBlur = 22;
    static constexpr int shadowOffsetY = 12;

    explicit FloatSurface(QWidget* parent = nullptr);
    explicit FloatSurface(const Style& style, QWidget* parent = nullptr);

    const Style& style() const { return m_style; }
    void setStyle(const Style& style);

    // The rectangle of the surface itself; the rest of the widget is room for the shadow.
    QRectF shapeRect() const;

    // Room the shadow needs around a surface; none without a shadow. A FloatSurface keeps it as its
    // contents margins, so a layout set on it places the content on the surface.
    static QMargins shadowMargins(bool shadow);
    // Opaque when transparency is reduced or contrast increased.
    static bool isSolid(bool reduceTransparency, bool increasedContrast);
    // Draws a surface of `style` whose shape is `shape`, with the design tokens' current inputs.
    // Custom-painted floating elements (the toast) call this directly.
    static void paint(QPainter& painter, const QRectF& shape, const Style& style);
    static void paint(QPainter& painter, const QRectF& shape, const Style& style, ColorScheme scheme,
                      bool solid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};

} // namespace parlane
