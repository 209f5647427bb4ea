#pragma once
// How the application style draws Qt's own controls from the design tokens, one look per kind of
// control in both appearances: text fields (line edits and framed text edits alike) and combo boxes
// share the field's rounded outline; push buttons are secondary (outlined), primary (accent) or
// destructive (danger) by the button's kind, tool buttons outlined or flat (raised on hover) with the
// same rounded corners; check boxes and radio buttons are outlined in `muted`, which stands out on
// every surface of both appearances, and filled with the accent when on; tabs are soft pills; menus
// are a floating surface with rounded highlights. Colours are read from `DesignTokens::shared()` at drawing
// time, so a switch of appearance only needs a repaint. The focus ring is drawn for keyboard focus only.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;
class QStyleOption;
class QWidget;

namespace parlane {

class ControlPainter {
public:
    // What a push button stands for.
    enum class ButtonKind { secondary, primary, destructive };

    // The dynamic property of a push button that names its kind ("primary", "destructive",
    // "secondary"). Without it, a dialog button box's accepting button is primary and its
    // destructive one destructive; any other button is secondary.
    static constexpr const char* buttonKindProperty = "designButtonKind";
    static ButtonKind buttonKind(const QWidget* button);

    // Whether `widget` (drawn with `option`) holds the focus and its window got it from the keyboard
    // (Tab, a shortcut): only then is a focus ring drawn, never after a click.
    static bool keyboardFocus(const QStyleOption& option, const QWidget* widget);

    // The outline and fill of a text field or closed combo box in `rect`.
    struct FieldState {
        bool enabled = true;
        bool focused = false; // an accent outline
        bool hovered = false;
    };
    static void paintField(QPainter& painter, const QRect& rect, FieldState state);

    struct ButtonState {
        ButtonKind kind = ButtonKind::secondary;
        bool enabled = true;
        bool hovered = false;
        bool pressed = false;
        bool flat = false;
        bool keyboardFocus = false;
    };
    static void paintButton(QPainter& painter, const QRect& rect, ButtonState state);
    // The colour of a button's label and icon.
    static QColor buttonTextColor(ButtonState state);

    // A button's content, centred as one group: icon, label, and the chevron of a button that opens
    // a menu, with the design's gaps between them.
    struct ButtonLabel {
        QIcon icon;
        QSize iconSize;
        QString text;
        QFont font;
        bool showMnemonic = true;
        bool menu = false;
        QColor color;
        bool enabled = true;
        // The icon takes `color` (filled buttons).
        bool tintIcon = false;
    };
    static void paintButtonLabel(QPainter& painter, const QRect& rect, const ButtonLabel& label);

    // The label colour tints the icon of a filled button: a symbol drawn for one appearance still
    // reads on the accent of the other.
    static QPixmap tinted(const QPixmap& pixmap, const QColor& color);

    // A check box's or radio button's indicator in `rect` (the style's indicator size).
    struct CheckState {
        bool checked = false;
        bool partial = false; // a check box neither on nor off: a dash
        bool enabled = true;
        bool hovered = false;
        bool pressed = false;
        bool keyboardFocus = false;
    };
    static void paintCheckBox(QPainter& painter, const QRect& rect, CheckState state);
    static void paintRadioButton(QPainter& painter, const QRect& rect, CheckState state);

    // A focus ring just inside `rect`, rounded by `radius`.
    static void paintFocusRing(QPainter& painter, const QRect& rect, qreal radius);

    struct TabState {
        bool selected = false;
        bool hovered = false;
        bool keyboardFocus = false;
    };
    static void paintTab(QPainter& painter, const QRect& rect, TabState state);
    static QColor tabTextColor(bool selected);

    // The menu's surface and outline, and the rounded highlight of its current item (the soft accent,
    // which stands out from the floating surface in both appearances).
    static void paintMenuPanel(QPainter& painter, const QRect& rect);
    static void paintMenuHighlight(QPainter& painter, const QRect& itemRect);
    static void paintMenuSeparator(QPainter& painter, const QRect& itemRect);
};

} // namespace parlane
