#pragma once
// The application's widget style: Fusion, with the design system's own scroll bars (thin rounded
// handles on a clear track, no arrow buttons, kept clear of the rounded corners of the surface they
// sit in), hairline splitter handles, and a chevron beside the text of buttons that open a menu
// instead of Fusion's arrow in the corner. Colours come from the design tokens at drawing time, so
// the style follows the appearance. Installed once for the whole application by
// `DesignTokens::applyToApplication`.
#include <QProxyStyle>

namespace parlane {

class DesignStyle : public QProxyStyle {
    Q_OBJECT

public:
    // The scroll bar's thickness, the handle's resting and hovered thickness inside it, and the
    // clear space at both ends of the track (a handle never reaches into a surface's corner).
    static constexpr int scrollBarExtent = 10;
    static constexpr int handleThickness = 6;
    static constexpr int hoveredHandleThickness = 8;
    static constexpr int trackEndInset = 6;
    static constexpr int minimumHandleLength = 28;
    // The menu chevron of a button and the space before it.
    static constexpr int chevronSize = 8;
    static constexpr int chevronGap = 5;

    // Fusion underneath.
    DesignStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    void drawScrollBar(const QStyleOptionComplex* option, QPainter* painter) const;
    void drawMenuToolButton(const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const;
};

} // namespace parlane
