/*
 * Draws the parts of buttons, fields, check boxes, radio buttons, tabs and menus from a rectangle
 * and a small state. Nothing is kept between calls: colours are read from the tokens each time, so
 * a change of appearance shows at the next repaint. buttonKind() and keyboardFocus() work out
 * parts of that state from a widget. A button takes two steps, paintButton() for the box and
 * paintButtonLabel() for the content, with buttonTextColor() giving the colour that suits the box.
 * For buttons and indicators, disabled outranks pressed, and pressed outranks hovered.
 */
#include "design/ControlPainter.h"

#include "design/DesignStyle.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/IconTable.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace parlane {

namespace {

QColor token(ColorRole role) {
    return DesignTokens::shared().color(role);
}

QColor controlPainterWithAlpha(QColor color, qreal alpha) {
    // Scales the alpha the colour already has instead of replacing it: 0.5 scaled by 0.6 gives
    // 0.3.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// A one-pixel outline drawn on the pixel grid inside `rect`, filled with `fill`.
void roundedBox(QPainter& painter, const QRect& rect, qreal radius, const QColor& fill,
                const QColor& outline) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully transparent outline means no pen at all; the filled shape keeps the same inset
    // either way.
    painter.setPen(outline.alpha() == 0 ? QPen(Qt::NoPen) : QPen(outline, 1));
    painter.setBrush(fill);
    // For a box 20 wide at 0, the path runs from 0.5 to 19.5, so the stroke covers whole pixels at
    // both edges.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

// Expects a control that is pressed or hovered: when `pressed` is false it gives the hover colour,
// not the colour at rest. Hovering lightens the fill in the dark scheme and darkens it in the
// light one; pressing darkens it in both.
QColor filledHover(const QColor& fill, bool pressed) {
    const bool dark = DesignTokens::shared().colorScheme() == ColorScheme::dark;
    if (pressed) {
        return dark ? fill.darker(110) : fill.darker(118);
    }
    return dark ? fill.lighter(110) : fill.darker(108);
}

} // namespace

ControlPainter::ButtonKind ControlPainter::buttonKind(const QWidget* button) {
    if (button == nullptr) {
        return ButtonKind::secondary;
    }
    // A kind set on the button itself comes before the dialog rule below.
    const QByteArray kind = button->property(buttonKindProperty).toByteArray();
    if (kind == "primary") {
        return ButtonKind::primary;
    }
    if (kind == "destructive") {
        return ButtonKind::destructive;
    }
    // Any other name, for instance "secondary", skips the dialog rule, which is how a dialog's
    // accepting button can be kept plain.
    if (kind.isEmpty()) {
        // A dialog's confirming button is its primary action in every dialog, whoever built it.
        if (const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget())) {
            // buttonRole() takes a non-const pointer, hence the cast. A widget that is no button
            // gets InvalidRole and ends up secondary, as do roles such as reject or help.
            const auto* pushed = qobject_cast<const QAbstractButton*>(button);
            switch (pushed != nullptr ? box->buttonRole(const_cast<QAbstractButton*>(pushed))
                                      : QDialogButtonBox::InvalidRole) {
            case QDialogButtonBox::AcceptRole:
            case QDialogButtonBox::YesRole:
                return ButtonKind::primary;
            case QDialogButtonBox::DestructiveRole:
                return ButtonKind::destructive;
            default:
                break;
            }
        }
    }
    return ButtonKind::secondary;
}

// Tells whether a focus ring is due: focus alone is not enough, so a control focused by a click
// gets none. Without a widget, the option's own flag decides.
bool ControlPainter::keyboardFocus(const QStyleOption& option, const QWidget* widget) {
    if (!option.state.testFlag(QStyle::State_HasFocus)) {
        return false;
    }
    // Item views mark every focus rectangle as a keyboard one; the window knows how focus came.
    return widget != nullptr ? widget->window()->testAttribute(Qt::WA_KeyboardFocusChange)
                             : option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

void ControlPainter::paintField(QPainter& painter, const QRect& rect, FieldState state) {
    const QColor fill = token(state.enabled ? ColorRole::surface : ColorRole::surface2);
    QColor outline = token(ColorRole::borderStrong);
    // Focus outranks hover, and a disabled field shows neither. The state changes colours, not the
    // width of the outline, so the field's content does not shift.
    if (state.focused && state.enabled) {
        outline = token(ColorRole::accent);
    } else if (state.hovered && state.enabled) {
        outline = token(ColorRole::muted);
    }
    roundedBox(painter, rect, FormControls::fieldRadius, fill, outline);
}

// Must be given the same kind and enabled flag as paintButton(), since the text is chosen for that
// fill: the background colour on a full accent or danger fill, and the accent or danger colour
// itself, at 0.6, on the pale fill of a disabled button.
QColor ControlPainter::buttonTextColor(ButtonState state) {
    switch (state.kind) {
    case ButtonKind::primary:
    case ButtonKind::destructive:
        if (!state.enabled) {
            return controlPainterWithAlpha(
                token(state.kind == ButtonKind::primary ? ColorRole::accent : ColorRole::danger), 0.6);
        }
        return token(ColorRole::bg);
    case ButtonKind::secondary:
        break;
    }
    return token(state.enabled ? ColorRole::text : ColorRole::muted);
}

void ControlPainter::paintButton(QPainter& painter, const QRect& rect, ButtonState state) {
    const qreal radius = FormControls::buttonRadius;
    if (state.kind != ButtonKind::secondary) {
        const QColor base = token(state.kind == ButtonKind::primary ? ColorRole::accent : ColorRole::danger);
        QColor fill = base;
        if (!state.enabled) {
            // A disabled destructive button is mostly see-through, at 0.18 of its colour's alpha,
            // so what lies behind it affects the result.
            fill = state.kind == ButtonKind::primary ? token(ColorRole::accentSoft)
                                                     : controlPainterWithAlpha(base, 0.18);
        } else if (state.pressed || state.hovered) {
            fill = filledHover(base, state.pressed);
        }
        roundedBox(painter, rect, radius, fill, Qt::transparent);
    } else if (state.flat) {
        // A flat button at rest or disabled draws no box, and the parent's background shows.
        if (state.enabled && (state.pressed || state.hovered)) {
            roundedBox(painter, rect, radius, token(state.pressed ? ColorRole::border : ColorRole::surface2),
                       Qt::transparent);
        }
    } else {
        QColor fill = token(ColorRole::surface);
        // Pressed is tested first because a button held down by the mouse is usually hovered too.
        if (state.enabled && state.pressed) {
            fill = token(ColorRole::border);
        } else if (state.enabled && state.hovered) {
            fill = token(ColorRole::surface2);
        }
        roundedBox(painter, rect, radius, fill,
                   token(state.enabled ? ColorRole::borderStrong : ColorRole::border));
    }
    // Drawn last, over the box, for whichever kind; a flat button with no box still gets its ring.
    if (state.keyboardFocus) {
        paintFocusRing(painter, rect, radius);
    }
}

// Adds up the widths of icon, text and chevron first, then draws them from left to right with `x`
// as the running position. The gap between icon and text counts just when both are there.
void ControlPainter::paintButtonLabel(QPainter& painter, const QRect& rect, const ButtonLabel& label) {
    const QFontMetrics metrics(label.font);
    const bool hasIcon = !label.icon.isNull() && label.iconSize.isValid();
    // Measured with the mnemonic rule so that the "&" takes no width; the width is the same
    // whether the underline is then shown or hidden.
    const int textWidth = label.text.isEmpty() ? 0 : metrics.size(Qt::TextShowMnemonic, label.text).width();
    int width = textWidth;
    if (hasIcon) {
        width += label.iconSize.width() + (textWidth > 0 ? DesignStyle::iconTextGap : 0);
    }
    if (label.menu) {
        width += DesignStyle::chevronGap + DesignStyle::chevronSize;
    }
    // Centred, but never starting before the content's left edge: a narrow button clips at the end.
    int x = std::max(rect.left(), rect.left() + (rect.width() - width) / 2);
    painter.save();
    if (hasIcon) {
        const QIcon::Mode mode = label.enabled ? QIcon::Normal : QIcon::Disabled;
        // Asked for at the screen's pixel ratio so that it stays sharp: an icon of 16 at ratio 2
        // is fetched at 32 device pixels.
        QPixmap pixmap = label.icon.pixmap(label.iconSize, painter.device()->devicePixelRatio(), mode);
        if (label.tintIcon) {
            // The label's colour then covers the icon's own, including any shade the disabled mode
            // gave it.
            pixmap = tinted(pixmap, label.color);
        }
        const QRect iconRect(x, rect.top() + (rect.height() - label.iconSize.height()) / 2,
                             label.iconSize.width(), label.iconSize.height());
        painter.drawPixmap(iconRect, pixmap);
        x += label.iconSize.width() + (textWidth > 0 ? DesignStyle::iconTextGap : 0);
    }
    if (textWidth > 0) {
        painter.setFont(label.font);
        painter.setPen(label.color);
        // With a menu, the text must stop short of the chevron and its gap, so a long label is cut
        // before it runs under the chevron.
        const int right =
            label.menu ? rect.right() - DesignStyle::chevronGap - DesignStyle::chevronSize : rect.right();
        // QRect::right() is the last pixel inside, hence the + 1: with a right of 99 and x at 10,
        // 90 pixels are left. The floor of 0 covers a button too narrow for any text.
        const QRect textRect(x, rect.top(), std::max(0, std::min(textWidth, right - x + 1)), rect.height());
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
                          (label.showMnemonic ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
        painter.drawText(textRect, flags, label.text);
        // The chevron follows the text as clipped, not its full width.
        x = textRect.right() + 1;
    }
    if (label.menu) {
        // The chevron sits in the band of the lower-case letters, like one more letter.
        const int gap = textWidth > 0 || hasIcon ? DesignStyle::chevronGap : 0;
        // Finds the text's baseline, then goes up half the height of an "x". In a rectangle 30
        // high at 0, with a font 16 high, ascent 13 and x-height 8, that is 7 + 13 - 4 = 16.
        const qreal centreY = rect.top() + (rect.height() - metrics.height()) / 2.0 + metrics.ascent() -
                              metrics.xHeight() / 2.0;
        const QRectF chevron(x + gap, centreY - DesignStyle::chevronSize / 2.0, DesignStyle::chevronSize,
                             DesignStyle::chevronSize);
        IconTable::paint(painter, chevron, QStringLiteral("chevron.down"), label.color);
    }
    painter.restore();
}

// Keeps the pixmap's shape, that is its alpha, and replaces its colours with one. The original is
// left as it was.
QPixmap ControlPainter::tinted(const QPixmap& pixmap, const QColor& color) {
    // A painter cannot open on a null pixmap.
    if (pixmap.isNull()) {
        return pixmap;
    }
    QPixmap result(pixmap.size());
    // Set before the painter opens so that the copy is drawn at its logical size and lands pixel
    // for pixel.
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    // A new pixmap's content is undefined, and stray pixels would be tinted as well.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, pixmap);
    // From here on, what is drawn takes the alpha already in the result, so the colour appears
    // just where the icon has pixels, soft edges included.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The size is in device pixels but read as logical ones: at ratio 2, a pixmap 32 pixels wide
    // spans 16 units, so the fill overshoots and is clipped, leaving no part uncovered.
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return result;
}

namespace {

// The indicator's box: outlined in `muted` (hovered: `text2`) on `surface` while off, filled with
// the accent while on; a disabled one is drawn in the border colours.
struct CheckColours {
    QColor fill;
    QColor outline;
    QColor mark;
};

CheckColours checkColours(const ControlPainter::CheckState& state) {
    // A partial box is filled like a checked one; just the mark differs.
    const bool on = state.checked || state.partial;
    if (!state.enabled) {
        return {token(on ? ColorRole::border : ColorRole::surface2), token(ColorRole::border),
                token(ColorRole::muted)};
    }
    if (on) {
        const QColor accent = token(ColorRole::accent);
        return {state.pressed || state.hovered ? filledHover(accent, state.pressed) : accent, Qt::transparent,
                token(ColorRole::bg)};
    }
    // The mark colour has no effect while off, since the callers draw no mark then.
    return {token(state.pressed ? ColorRole::surface2 : ColorRole::surface),
            token(state.hovered || state.pressed ? ColorRole::text2 : ColorRole::muted),
            token(ColorRole::bg)};
}

// The indicator drawn square and centred in `rect`, on whole pixels.
QRect indicatorBox(const QRect& rect) {
    // A rectangle 20 × 16 gives a square of 16 with 2 pixels free at each side. The floor of 1
    // keeps an empty rectangle from giving a box without size.
    const int side = std::max(1, std::min(rect.width(), rect.height()));
    QRect box(0, 0, side, side);
    box.moveCenter(rect.center());
    return box;
}

} // namespace

void ControlPainter::paintCheckBox(QPainter& painter, const QRect& rect, CheckState state) {
    const QRect box = indicatorBox(rect);
    const CheckColours colours = checkColours(state);
    // The corner grows with the box, 4 for a side of 16, but stays at least 2 so that a tiny box
    // still looks rounded.
    roundedBox(painter, box, std::max(2.0, box.width() / 4.0), colours.fill, colours.outline);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark keeps clear of the edge by 24% at each side: a box of 16 leaves 8.32 for it.
    const QRectF inner = QRectF(box).adjusted(box.width() * 0.24, box.height() * 0.24, -box.width() * 0.24,
                                              -box.height() * 0.24);
    // Scales with the box down to a floor: 16 gives about 1.78, while 13 would give 1.44 and is
    // held at 1.5.
    QPen pen(colours.mark, std::max(1.5, box.width() / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Partial wins when both flags are set, and shows a dash.
    if (state.partial) {
        painter.drawLine(QPointF(inner.left(), inner.center().y()),
                         QPointF(inner.right(), inner.center().y()));
    } else if (state.checked) {
        // The tick's three points as shares of the inner square: start at mid-left, turn at the
        // bottom 38% across, end near the top right.
        const QPointF marks[] = {{inner.left(), inner.top() + inner.height() * 0.55},
                                 {inner.left() + inner.width() * 0.38, inner.bottom()},
                                 {inner.right(), inner.top() + inner.height() * 0.05}};
        painter.drawPolyline(marks, 3);
    }
    painter.restore();
    if (state.keyboardFocus) {
        // The ring lies outside the box: of the 3 pixels added, its stroke takes the outer 2 and
        // leaves a gap of 1. The radius grows by 3 too, to follow the corner. The caller must
        // leave that room around the indicator.
        paintFocusRing(painter, box.adjusted(-3, -3, 3, 3), box.width() / 4.0 + 3);
    }
}

void ControlPainter::paintRadioButton(QPainter& painter, const QRect& rect, CheckState state) {
    const QRect box = indicatorBox(rect);
    const CheckColours colours = checkColours(state);
    // A radius of half the side turns the same box into a circle.
    roundedBox(painter, box, box.width() / 2.0, colours.fill, colours.outline);
    if (state.checked) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.mark);
        // The dot's diameter; drawEllipse() wants radii, so a box of 16 gives 5.76 and radii of
        // 2.88.
        const qreal dot = box.width() * 0.36;
        painter.drawEllipse(QRectF(box).center(), dot / 2, dot / 2);
        painter.restore();
    }
    if (state.keyboardFocus) {
        paintFocusRing(painter, box.adjusted(-3, -3, 3, 3), box.width() / 2.0 + 3);
    }
}

void ControlPainter::paintFocusRing(QPainter& painter, const QRect& rect, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(token(ColorRole::accent), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by 1, half the pen's width, so the 2-pixel stroke stays inside `rect`. Callers that
    // want the ring around a control pass a larger rectangle.
    painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

void ControlPainter::paintTab(QPainter& painter, const QRect& rect, TabState state) {
    // Smaller than the tab, which leaves 4 pixels between the pills of two tabs that touch.
    const QRect pill = rect.adjusted(2, 3, -2, -3);
    // A selected tab looks the same hovered or not; a tab that is neither gets no pill, though it
    // can still get a ring.
    if (state.selected) {
        roundedBox(painter, pill, FormControls::fieldRadius, token(ColorRole::surface2),
                   token(ColorRole::border));
    } else if (state.hovered) {
        roundedBox(painter, pill, FormControls::fieldRadius,
                   controlPainterWithAlpha(token(ColorRole::surface2), 0.6), Qt::transparent);
    }
    if (state.keyboardFocus) {
        paintFocusRing(painter, pill, FormControls::fieldRadius);
    }
}

QColor ControlPainter::tabTextColor(bool selected) {
    return token(selected ? ColorRole::text : ColorRole::text2);
}

void ControlPainter::paintMenuPanel(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, token(ColorRole::floatSolid));
    // The pen and brush set here stay on the painter after the call.
    painter.setPen(QPen(token(ColorRole::border), 1));
    painter.setBrush(Qt::NoBrush);
    // One less in width and height: an outline drawn without antialiasing reaches one pixel beyond
    // the rectangle's size and would lose its right and bottom sides.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void ControlPainter::paintMenuHighlight(QPainter& painter, const QRect& itemRect) {
    // Leaves a pixel free above and below, so a row 24 high shows a highlight of 22, clear of its
    // neighbours and of the panel's outline.
    roundedBox(painter, itemRect.adjusted(4, 1, -4, -1), 6, token(ColorRole::accentSoft), Qt::transparent);
}

void ControlPainter::paintMenuSeparator(QPainter& painter, const QRect& itemRect) {
    const int y = itemRect.center().y();
    // Filled as a rectangle one pixel high, which stays crisp whatever the painter's antialiasing.
    // A row 200 wide gets a line of 180, with 10 free at each end.
    painter.fillRect(QRect(itemRect.left() + 10, y, itemRect.width() - 20, 1), token(ColorRole::border));
}

} // namespace parlane
