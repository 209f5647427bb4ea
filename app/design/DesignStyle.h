#pragma once
// The application's widget style: Fusion, with the design system's own scroll bars (thin rounded
// handles on a clear track, no arrow buttons, kept clear of the rounded corners of the surface they
// sit in), hairline splitter handles, and a chevron beside the text of buttons that open a menu
// instead of Fusion's arrow in the corner. Qt's own controls take the design system's look here, once
// for every screen (`ControlPainter`): text fields and combo boxes, push and tool buttons, check boxes
// and radio buttons, tabs and menus, and a focus ring only for keyboard focus; dialog buttons carry no stock
// icons. Colours come from the design tokens at drawing time, so the style follows the appearance. Installed
// once for the whole application by `DesignTokens::applyToApplication`.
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
    // Plain controls: the least height of a combo box and a tab (fields take the form's height), the
    // space between a button's icon and its label, and a button's side padding.
    static constexpr int controlHeight = 32;
    static constexpr int iconTextGap = 6;
    static constexpr int buttonPadding = 14;
    // The part of a combo box that holds its chevron, and the text's inset from the outline.
    static constexpr int comboArrowWidth = 28;
    static constexpr int fieldTextInset = 10;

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
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    // Watches the application's mouse presses: a click ends keyboard focus navigation, so the
    // focused control drops its ring.
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawPushButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawComboBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawCheckIndicator(PrimitiveElement element, const QStyleOption* option, QPainter* painter) const;
    void drawToolButtonPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawTab(ControlElement element, const QStyleOption* option, QPainter* painter,
                 const QWidget* widget) const;
    QRect comboSubControlRect(const QStyleOptionComplex* option, SubControl subControl) const;
    void drawScrollBar(const QStyleOptionComplex* option, QPainter* painter) const;
    void drawMenuToolButton(const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const;
};

} // namespace parlane
