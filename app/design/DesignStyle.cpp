/*
 * Measures, lays out and draws Qt's controls in the application's look, on top of Qt's Fusion
 * style. Each override takes the cases it handles and passes the rest to QProxyStyle; the drawing
 * functions mostly turn the style option's state bits into a small state struct and hand that to
 * ControlPainter. Sizes, sub-control rectangles and painting share the same inset, gap and chevron
 * constants and the same predicates, so a change in one place has to be followed in the others.
 * The style is also an event filter, installed in polish and removed in unpolish, which ends the
 * keyboard focus mark on a click and repaints framed text edits as their focus changes.
 */
#include "design/DesignStyle.h"

#include "design/ControlPainter.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/IconTable.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace parlane {

namespace {

// A button whose whole surface opens a menu (not a split button with a menu part of its own) and
// that shows text: its chevron goes after the text.
const QStyleOptionToolButton* menuToolButton(const QStyleOption* option) {
    // Serves both as a test and as a cast: sizing, dispatch and drawing all ask here, so a button
    // that is given room for the chevron is the one that gets it painted. A null option or one of
    // another type gives nullptr, as does a button without text.
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!tool || !(tool->features & QStyleOptionToolButton::HasMenu) ||
        (tool->features & QStyleOptionToolButton::MenuButtonPopup) || tool->text.isEmpty()) {
        return nullptr;
    }
    // The chevron is placed after the end of a single text line, so icon-only buttons and those
    // with text under the icon are left to Fusion.
    const bool laidOutInLine = tool->toolButtonStyle == Qt::ToolButtonTextOnly ||
                               tool->toolButtonStyle == Qt::ToolButtonTextBesideIcon;
    return laidOutInLine ? tool : nullptr;
}

// False for a null widget, because qobject_cast passes null through. Both classes derive from
// QFrame, which is what makes the static_cast to QFrame in isFramedTextEdit and polish valid.
bool isTextEdit(const QWidget* widget) {
    return qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

// A text edit with a frame: drawn as a text field, its text inset like a line edit's.
bool isFramedTextEdit(const QWidget* widget) {
    // The type test has to come first: static_cast checks nothing, and the short circuit keeps it
    // away from null and from widgets that are not frames.
    return isTextEdit(widget) && static_cast<const QFrame*>(widget)->frameShape() != QFrame::NoFrame;
}

// The line edit of a combo box or spin box: the outer control draws the field.
bool isInnerField(const QWidget* widget) {
    // Looks at the direct parent alone. A null widget or one without a parent gives a null parent,
    // both casts fail, and the line edit counts as a field of its own.
    const QWidget* parent = widget != nullptr ? widget->parentWidget() : nullptr;
    return qobject_cast<const QComboBox*>(parent) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(parent) != nullptr;
}

// A line edit drawn with its frame, as a field of its own.
bool isFramedLineEdit(const QStyleOption* option, const QWidget* widget) {
    // Qt gives a line edit whose frame is switched off a line width of 0. Drawing, sizing and the
    // contents rectangle all use this test, so the outline, the height and the text inset come and
    // go together.
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    return frame != nullptr && frame->lineWidth > 0 && !isInnerField(widget);
}

// Bevel and label are drawn in separate calls and both build their state here, which keeps the
// label's colour matched to the fill beneath it. A checked toggle button (State_On) counts as
// pressed, so it looks held down.
ControlPainter::ButtonState buttonState(const QStyleOptionButton& button, const QWidget* widget) {
    ControlPainter::ButtonState state;
    state.kind = ControlPainter::buttonKind(widget);
    state.enabled = button.state.testFlag(QStyle::State_Enabled);
    state.hovered = button.state.testFlag(QStyle::State_MouseOver);
    state.pressed = button.state.testFlag(QStyle::State_Sunken) || button.state.testFlag(QStyle::State_On);
    state.flat = button.features.testFlag(QStyleOptionButton::Flat);
    state.keyboardFocus = ControlPainter::keyboardFocus(button, widget);
    return state;
}

QColor tokenColor(ColorRole role) {
    return DesignTokens::shared().color(role);
}

// Both rectangles are in left-to-right coordinates; subControlRect mirrors them afterwards. The
// slider takes the bar's full thickness, which gives the pointer a wider target than the thin
// handle that drawScrollBar paints inside it.
struct ScrollBarGeometry {
    QRect groove; // the track the handle moves along, clear of both ends
    QRect slider;
};

// Example: a track of 400 with minimum 0, maximum 300 and page step 100 gives a handle of 400 *
// 100 / 400 = 100, unless the minimum length is greater. At position 150 the handle has 300 pixels
// to travel and lies at offset 150, in the middle of the track.
ScrollBarGeometry scrollBarGeometry(const QStyleOptionSlider& bar) {
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect whole = bar.rect;
    const int length = horizontal ? whole.width() : whole.height();
    // Capping the inset at a quarter of the length leaves at least half of a very short bar as
    // track: a bar of 20 loses at most 5 at each end and keeps 10.
    const int inset = std::min(DesignStyle::trackEndInset, length / 4);
    const QRect groove =
        horizontal ? whole.adjusted(inset, 0, -inset, 0) : whole.adjusted(0, inset, 0, -inset);
    const int trackLength = std::max(0, horizontal ? groove.width() : groove.height());
    // Widened before the subtraction, since the distance between two int limits may not fit in an
    // int. The product of track length and page step below is widened for the same reason.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    // With an empty range the handle fills the track at offset 0. Skipping the division in that
    // case also avoids dividing by zero when the page step is 0 too.
    int handle = trackLength;
    if (range > 0) {
        // The handle is to the track what the page is to the whole document.
        handle = int(qint64(trackLength) * bar.pageStep / (range + bar.pageStep));
        // std::clamp needs its lower bound not to exceed its upper one. On a track shorter than
        // the minimum handle length the inner min lowers the bound to the track, and the handle
        // then fills it.
        handle = std::clamp(handle, std::min(DesignStyle::minimumHandleLength, trackLength), trackLength);
    }
    // The travel is the track less the handle, so at the maximum the handle's far end meets the
    // groove's end instead of running past it. upsideDown makes the position count from the other
    // end.
    const int offset = range > 0
                           ? QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                             trackLength - handle, bar.upsideDown)
                           : 0;
    const QRect slider = horizontal ? QRect(groove.left() + offset, whole.top(), handle, whole.height())
                                    : QRect(whole.left(), groove.top() + offset, whole.width(), handle);
    return {groove, slider};
}

} // namespace

// QProxyStyle takes ownership of the Fusion style created here, and the calls passed on to the
// base class end up there.
DesignStyle::DesignStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Cases that break out of the switch, such as a frame width asked for by something other than a
// framed text edit, get Fusion's value at the end.
int DesignStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return minimumHandleLength;
    case PM_SplitterWidth:
        // A one-pixel divider; the splitter still gives its handle a few pixels to grab.
        return 1;
    case PM_DefaultFrameWidth:
        // Room for the rounded outline, the text inset like a line edit's.
        if (isFramedTextEdit(widget)) {
            // A text document keeps a margin of four pixels of its own by default, which makes up
            // the rest of the inset.
            return fieldTextInset - 4;
        }
        break;
    case PM_MenuButtonIndicator:
        if (qobject_cast<const QPushButton*>(widget) != nullptr) {
            // A push button with a menu adds this metric to its size hint, so it has to equal the
            // gap and chevron that its label is drawn with. Other widgets, split tool buttons
            // among them, keep Fusion's value.
            return chevronGap + chevronSize;
        }
        break;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 4;
    case PM_MenuPanelWidth:
        return 1;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical:
        // Labels stay in place while a button is pressed or a tab is selected. drawMenuToolButton
        // still asks for the button shifts, so its chevron moves along with the label should these
        // values change.
        return 0;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon DesignStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                const QWidget* widget) const {
    // Every main window's menu bar asks for its extension button's symbol as it is made, before the
    // first frame. Fusion reads it from a PNG, and reading any picture file makes Qt load every
    // image-format plugin and its codecs, a large share of start-up; the design's chevron is drawn
    // from its own SVG.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton ||
        standardIcon == SP_ToolBarVerticalExtensionButton) {
        const QString symbol = standardIcon == SP_ToolBarHorizontalExtensionButton
                                   ? QStringLiteral("chevron.right")
                                   : QStringLiteral("chevron.down");
        // Without a widget there is no screen to go by, so the application's ratio is used, which
        // Qt defines as the highest among the screens.
        const qreal ratio = widget != nullptr ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
        return QIcon(IconTable::pixmap(symbol, 16, DesignTokens::shared().color(ColorRole::text2), ratio));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

int DesignStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
        // Buttons of a dialog button box show their text without the standard icons.
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect DesignStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl subControl, const QWidget* widget) const {
    // A null rectangle from comboSubControlRect means that it does not lay out this part, and
    // Fusion is asked instead.
    if (control == CC_ComboBox && qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        const QRect rect = comboSubControlRect(option, subControl);
        return rect.isNull() ? QProxyStyle::subControlRect(control, option, subControl, widget) : rect;
    }
    // The cast alone would not identify a scroll bar, since sliders and dials pass the same option
    // type; the control has to be tested as well.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    const ScrollBarGeometry geometry = scrollBarGeometry(*bar);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    QRect result;
    switch (subControl) {
    case SC_ScrollBarGroove:
        result = geometry.groove;
        break;
    case SC_ScrollBarSlider:
        result = geometry.slider;
        break;
    // The page areas fill the groove on either side of the slider. QRect's edges are inclusive,
    // hence the steps of one: with the groove starting at 10 and the slider covering 40 to 69,
    // this area is 10 to 39 and the one after the slider starts at 70. With the slider at the very
    // start, the right edge falls one before the left, the width is 0 and there is nothing to
    // press.
    case SC_ScrollBarSubPage:
        result = horizontal ? QRect(QPoint(geometry.groove.left(), bar->rect.top()),
                                    QPoint(geometry.slider.left() - 1, bar->rect.bottom()))
                            : QRect(QPoint(bar->rect.left(), geometry.groove.top()),
                                    QPoint(bar->rect.right(), geometry.slider.top() - 1));
        break;
    case SC_ScrollBarAddPage:
        result = horizontal ? QRect(QPoint(geometry.slider.right() + 1, bar->rect.top()),
                                    QPoint(geometry.groove.right(), bar->rect.bottom()))
                            : QRect(QPoint(bar->rect.left(), geometry.slider.bottom() + 1),
                                    QPoint(bar->rect.right(), geometry.groove.bottom()));
        break;
    default:
        // No arrow buttons, no first/last buttons.
        return {};
    }
    // Mirrors a horizontal bar in right-to-left layouts. On a vertical bar it changes nothing,
    // because the rectangles there span the bar's full width.
    return visualRect(bar->direction, bar->rect, result);
}

void DesignStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        drawScrollBar(option, painter);
        return;
    }
    // Tool buttons that fail this test go to Fusion as a whole, and their panel comes back to this
    // style as PE_PanelButtonTool.
    if (control == CC_ToolButton && menuToolButton(option)) {
        drawMenuToolButton(option, painter, widget);
        return;
    }
    if (control == CC_ComboBox && qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        drawComboBox(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void DesignStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    switch (element) {
    case CE_Splitter:
        painter->fillRect(option->rect, DesignTokens::shared().color(ColorRole::border));
        return;
    case CE_PushButtonBevel:
        // Command link buttons have a layout of their own with a description line, so their bevel
        // stays Fusion's.
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button && !button->features.testFlag(QStyleOptionButton::CommandLinkButton)) {
            ControlPainter::paintButton(*painter, button->rect, buttonState(*button, widget));
            return;
        }
        break;
    case CE_PushButtonLabel:
        if (qstyleoption_cast<const QStyleOptionButton*>(option)) {
            drawPushButtonLabel(option, painter, widget);
            return;
        }
        break;
    case CE_MenuItem:
        if (qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuItem(option, painter, widget);
            return;
        }
        break;
    case CE_MenuEmptyArea:
        painter->fillRect(option->rect, tokenColor(ColorRole::floatSolid));
        return;
    case CE_TabBarTabShape:
    case CE_TabBarTabLabel:
        if (qstyleoption_cast<const QStyleOptionTab*>(option)) {
            drawTab(element, option, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void DesignStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    switch (element) {
    case PE_FrameFocusRect:
        // Nothing shows a ring after a click. Tabs and push buttons have their ring drawn with their
        // shape.
        if (!ControlPainter::keyboardFocus(*option, widget) || qobject_cast<const QTabBar*>(widget) ||
            qobject_cast<const QPushButton*>(widget)) {
            return;
        }
        ControlPainter::paintFocusRing(*painter, option->rect, 6);
        return;
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
        drawCheckIndicator(element, option, painter);
        return;
    case PE_PanelButtonTool:
        drawToolButtonPanel(option, painter, widget);
        return;
    // The hairline stops four pixels short of the top and bottom: in a menu part 28 high it runs
    // for 20 pixels.
    case PE_IndicatorButtonDropDown:
        // The menu part of a split tool button shares the button's outline (drawn with the panel);
        // a hairline parts it from the button.
        painter->fillRect(QRect(option->rect.left(), option->rect.top() + 4, 1, option->rect.height() - 8),
                          tokenColor(ColorRole::border));
        return;
    case PE_PanelLineEdit:
        if (isFramedLineEdit(option, widget)) {
            // The braces fill FieldState in order: enabled, focused, hovered. Focus is read from
            // State_HasFocus and not from keyboardFocus, so a field gets its accent outline after
            // a click as well. Hover is passed as false.
            ControlPainter::paintField(
                *painter, option->rect,
                {option->state.testFlag(State_Enabled), option->state.testFlag(State_HasFocus), false});
            return;
        }
        break;
    case PE_Frame:
        if (isFramedTextEdit(widget)) {
            // isFramedTextEdit is false for a null widget, so the widget can be asked for its
            // focus here.
            ControlPainter::paintField(*painter, option->rect,
                                       {option->state.testFlag(State_Enabled), widget->hasFocus(), false});
            return;
        }
        break;
    case PE_PanelMenu:
        ControlPainter::paintMenuPanel(*painter, option->rect);
        return;
    case PE_FrameMenu:
        painter->setPen(QPen(tokenColor(ColorRole::border), 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and
        // height, so the rectangle is shrunk by one to keep the right and bottom lines inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    case PE_FrameTabBarBase:
        painter->fillRect(QRect(option->rect.left(), option->rect.bottom(), option->rect.width(), 1),
                          tokenColor(ColorRole::border));
        return;
    case PE_FrameTabWidget:
        painter->fillRect(QRect(option->rect.left(), option->rect.top(), option->rect.width(), 1),
                          tokenColor(ColorRole::border));
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect DesignStyle::subElementRect(SubElement element, const QStyleOption* option,
                                  const QWidget* widget) const {
    // Inner and frameless line edits keep Fusion's contents rectangle, in step with
    // PE_PanelLineEdit, which draws no field for them here.
    if (element == SE_LineEditContents && isFramedLineEdit(option, widget)) {
        // The line edit adds two pixels of its own before the text.
        return visualRect(option->direction, option->rect,
                          option->rect.adjusted(fieldTextInset - 2, 1, -(fieldTextInset - 2), -1));
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

void DesignStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QTabBar*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr) {
        // Makes Qt repaint the widget when the pointer enters or leaves it; without this the hover
        // look could stay out of date until some other repaint.
        widget->setAttribute(Qt::WA_Hover);
    }
    if (isTextEdit(widget)) {
        // The frame was measured while the widget was still being built, before it was a text edit.
        auto* frame = static_cast<QFrame*>(widget);
        // Setting the style it already has looks idle, but it makes QFrame work out its frame
        // width again. This time PM_DefaultFrameWidth sees a finished text edit and answers with
        // the field's inset.
        frame->setFrameStyle(frame->frameStyle());
        // Installing a filter that is already there moves it instead of adding a second one, so
        // polishing a widget twice still leaves a single filter.
        widget->installEventFilter(this);
    }
}

void DesignStyle::unpolish(QWidget* widget) {
    if (isTextEdit(widget)) {
        widget->removeEventFilter(this);
    }
    QProxyStyle::unpolish(widget);
}

void DesignStyle::polish(QApplication* application) {
    QProxyStyle::polish(application);
    // On the application the filter sees the events of all widgets in the main thread, which is
    // how a click anywhere reaches eventFilter.
    application->installEventFilter(this);
}

void DesignStyle::unpolish(QApplication* application) {
    application->removeEventFilter(this);
    QProxyStyle::unpolish(application);
}

// Observes without consuming: both handled cases leave the switch and return the base class's
// answer, so the widget still receives its click or focus change.
bool DesignStyle::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt keeps a window's keyboard navigation mark until the next Tab; a click ends it here.
        if (event->spontaneous() && watched->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window->testAttribute(Qt::WA_KeyboardFocusChange)) {
                window->setAttribute(Qt::WA_KeyboardFocusChange, false);
                // The ring is drawn on the window's focus widget, so repainting that one removes
                // it. A window may have no focus widget.
                if (QWidget* focus = window->focusWidget()) {
                    focus->update();
                }
            }
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // A text edit's outline shows its focus.
        if (watched->isWidgetType() && isFramedTextEdit(static_cast<QWidget*>(watched))) {
            static_cast<QWidget*>(watched)->update();
        }
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

// The base class measures first and the cases below adjust its result; types not listed keep
// Fusion's size.
QSize DesignStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_ToolButton:
        // The added width is exactly what drawMenuToolButton takes off the label's right side, so
        // the text keeps the room it was measured for.
        if (menuToolButton(option)) {
            result.rwidth() += chevronGap + chevronSize;
        }
        break;
    case CT_PushButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // The button measures its icon with a four-pixel gap before the text.
            int width = size.width() + 2 * buttonPadding;
            if (!button->icon.isNull() && !button->text.isEmpty()) {
                // Four pixels of the gap are already in the measured size, so just the difference
                // is added; a gap of 6 would add 2.
                width += iconTextGap - 4;
            }
            // The height stays Fusion's: screens size their button rows from it.
            result.setWidth(std::max(result.width(), width));
        }
        break;
    case CT_LineEdit:
        if (isFramedLineEdit(option, widget)) {
            result = QSize(result.width() + 2 * (fieldTextInset - 4),
                           std::max(result.height(), FormControls::fieldHeight));
        }
        break;
    case CT_ComboBox:
        // Starts from the bare contents and not from Fusion's result, to match
        // comboSubControlRect: taking the inset and the arrow away again leaves the contents'
        // width plus two. Contents of 100 by 18 thus get an edit field 102 wide, and at least 22
        // high once its two-pixel margins are taken off.
        result = QSize(size.width() + fieldTextInset + comboArrowWidth + 2,
                       std::max(size.height() + 8, controlHeight));
        break;
    case CT_TabBarTab:
        result = QSize(result.width() + 8, std::max(result.height(), controlHeight));
        break;
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // Separators get a fixed height of 9, while other items are raised to at least 28: one
            // measured at 22 becomes 28, one at 32 stays.
            result = item->menuItemType == QStyleOptionMenuItem::Separator
                         ? QSize(result.width(), 9)
                         : QSize(result.width() + 8, std::max(result.height(), 28));
        }
        break;
    default:
        break;
    }
    return result;
}

void DesignStyle::drawScrollBar(const QStyleOptionComplex* option, QPainter* painter) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // The track stays clear: the surface behind the bar shows through, rounded corners included.
    if (!bar || bar->maximum <= bar->minimum) {
        return;
    }
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const bool hovered = bar->state & State_MouseOver;
    const bool onHandle = (bar->activeSubControls & SC_ScrollBarSlider) && hovered;
    // Dragging does not depend on hover, so the handle stays thick and dark while a drag carries
    // the pointer off the bar.
    const bool dragging = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    const int thickness = hovered || dragging ? hoveredHandleThickness : handleThickness;
    // Taken from subControlRect so that the painted handle lies inside the area that reacts to the
    // pointer, mirroring included. The scroll bar branch there does not use the widget, so null
    // will do.
    QRectF handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, nullptr);
    if (horizontal) {
        handle.setTop(handle.center().y() - thickness / 2.0);
        handle.setHeight(thickness);
    } else {
        // Moving the left edge leaves the right edge where it was, so the width has to be set
        // afterwards. On a bar 12 wide with a thickness of 6, the centre is 6 and the handle
        // covers 3 to 9.
        handle.setLeft(handle.center().x() - thickness / 2.0);
        handle.setWidth(thickness);
    }
    QColor color = DesignTokens::shared().color(ColorRole::text);
    color.setAlphaF(dragging ? 0.5f : onHandle ? 0.4f : 0.26f);
    // Comes after the other opacities so that a disabled bar is the faintest whatever the pointer
    // is doing.
    if (!(bar->state & State_Enabled)) {
        color.setAlphaF(0.12f);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(handle, thickness / 2.0, thickness / 2.0);
    painter->restore();
}

void DesignStyle::drawMenuToolButton(const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
    // Dereferenced unchecked: drawComplexControl calls this after menuToolButton has accepted the
    // same option.
    const QStyleOptionToolButton& tool = *menuToolButton(option);
    QStyleOptionToolButton plain = tool;
    // With the menu feature cleared, Fusion draws no menu arrow of its own beside the chevron
    // painted below.
    plain.features &= ~QStyleOptionToolButton::HasMenu;

    // The panel (hover and press) over the whole button, then the label in front of the chevron.
    QStyleOptionToolButton panel = plain;
    // An empty text and icon leave just the panel to Fusion. Otherwise the label would be drawn
    // twice, the first time across the full width where the chevron belongs.
    panel.text.clear();
    panel.icon = QIcon();
    QProxyStyle::drawComplexControl(CC_ToolButton, &panel, painter, widget);

    const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
    QStyleOptionToolButton label = plain;
    label.rect = tool.rect.adjusted(frame, frame, -frame - chevronGap - chevronSize, -frame);
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);

    // Where the label's text ends, and its line: the chevron sits in the band of the lower-case
    // letters, like one more letter.
    const QFontMetricsF metrics(tool.font);
    const qreal textWidth = metrics.horizontalAdvance(tool.text);
    // Repeats where Qt places the label's text, as the drawing call does not report it: centred in
    // the label, or after the icon and a gap of four pixels when an icon stands beside it. A text
    // 40 wide in a label 100 wide starts 30 in.
    qreal textLeft = label.rect.left() + (label.rect.width() - textWidth) / 2;
    if (tool.toolButtonStyle == Qt::ToolButtonTextBesideIcon && !tool.icon.isNull()) {
        textLeft = label.rect.left() + tool.iconSize.width() + 4;
    }
    const qreal lineTop = label.rect.top() + (label.rect.height() - metrics.height()) / 2;
    const qreal baseline = lineTop + metrics.ascent();
    QPointF shift;
    if (tool.state & (State_Sunken | State_On)) {
        shift = QPointF(proxy()->pixelMetric(PM_ButtonShiftHorizontal, &tool, widget),
                        proxy()->pixelMetric(PM_ButtonShiftVertical, &tool, widget));
    }
    // The chevron follows the text but stops at the frame when the text is too long. With a button
    // 100 wide, a frame of 2 and a chevron of 8, its left edge is at most 99 - 2 - 8 + 1 = 90,
    // which leaves the last two columns free.
    const qreal left =
        std::min(textLeft + textWidth + chevronGap, qreal(tool.rect.right() - frame - chevronSize + 1));
    const QRectF chevron(left, baseline - metrics.xHeight() / 2 - chevronSize / 2.0, chevronSize,
                         chevronSize);
    const QPalette::ColorGroup group = tool.state & State_Enabled ? QPalette::Active : QPalette::Disabled;
    IconTable::paint(*painter, chevron.translated(shift), QStringLiteral("chevron.down"),
                     tool.palette.color(group, QPalette::ButtonText));
}

QRect DesignStyle::comboSubControlRect(const QStyleOptionComplex* option, SubControl subControl) const {
    const QRect rect = option->rect;
    QRect result;
    switch (subControl) {
    case SC_ComboBoxFrame:
    case SC_ComboBoxListBoxPopup:
        return rect;
    case SC_ComboBoxArrow:
        // right() is the last column inside the rectangle, hence the added one: in a combo box
        // covering 0 to 119, an arrow 20 wide covers 100 to 119, and the edit field ends at 99.
        result = QRect(rect.right() - comboArrowWidth + 1, rect.top(), comboArrowWidth, rect.height());
        break;
    case SC_ComboBoxEditField:
        result = rect.adjusted(fieldTextInset, 2, -comboArrowWidth, -2);
        break;
    default:
        // The null rectangle tells subControlRect to ask Fusion.
        return {};
    }
    return visualRect(option->direction, rect, result);
}

void DesignStyle::drawComboBox(const QStyleOptionComplex* option, QPainter* painter,
                               const QWidget* widget) const {
    // Dereferenced unchecked, as drawComplexControl has tested the cast. Field and chevron are all
    // that is painted here; a combo box that is not editable draws its current text in a separate
    // step, CE_ComboBoxLabel, which goes to Fusion.
    const auto& combo = *qstyleoption_cast<const QStyleOptionComboBox*>(option);
    const bool enabled = combo.state.testFlag(State_Enabled);
    if (combo.frame) {
        // Open, typed into or reached with the keyboard: the accent outline of a focused field.
        const bool focused = combo.state.testFlag(State_On) ||
                             (combo.editable && combo.state.testFlag(State_HasFocus)) ||
                             ControlPainter::keyboardFocus(combo, widget);
        ControlPainter::paintField(*painter, combo.rect,
                                   {enabled, focused, combo.state.testFlag(State_MouseOver)});
    }
    if (combo.subControls.testFlag(SC_ComboBoxArrow)) {
        QRectF chevron(0, 0, chevronSize + 2, chevronSize + 2);
        chevron.moveCenter(QRectF(comboSubControlRect(option, SC_ComboBoxArrow)).center() - QPointF(2, 0));
        IconTable::paint(*painter, chevron, QStringLiteral("chevron.down"),
                         tokenColor(enabled ? ColorRole::text2 : ColorRole::muted));
    }
}

void DesignStyle::drawPushButtonLabel(const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
    const auto& button = *qstyleoption_cast<const QStyleOptionButton*>(option);
    ControlPainter::ButtonLabel label;
    label.icon = button.icon;
    label.iconSize = button.iconSize;
    label.text = button.text;
    label.font = painter->font();
    label.showMnemonic = proxy()->styleHint(SH_UnderlineShortcut, &button, widget) != 0;
    label.menu = button.features.testFlag(QStyleOptionButton::HasMenu);
    // Built just as for the bevel, so a primary or destructive label gets the colour that belongs
    // to the fill already painted.
    const ControlPainter::ButtonState state = buttonState(button, widget);
    // An outlined button keeps a label colour its screen gave it (an approval in `ok`).
    label.color = state.kind == ControlPainter::ButtonKind::secondary
                      ? button.palette.color(state.enabled ? QPalette::Active : QPalette::Disabled,
                                             QPalette::ButtonText)
                      : ControlPainter::buttonTextColor(state);
    label.tintIcon = state.kind != ControlPainter::ButtonKind::secondary;
    label.enabled = button.state.testFlag(State_Enabled);
    ControlPainter::paintButtonLabel(*painter, button.rect, label);
}

void DesignStyle::drawCheckIndicator(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter) const {
    // keyboardFocus keeps its default of false: the ring for these controls comes as a separate
    // PE_FrameFocusRect, handled in drawPrimitive.
    ControlPainter::CheckState state;
    state.checked = option->state.testFlag(State_On);
    state.partial = option->state.testFlag(State_NoChange);
    state.enabled = option->state.testFlag(State_Enabled);
    state.hovered = option->state.testFlag(State_MouseOver);
    state.pressed = option->state.testFlag(State_Sunken);
    if (element == PE_IndicatorRadioButton) {
        ControlPainter::paintRadioButton(*painter, option->rect, state);
    } else {
        ControlPainter::paintCheckBox(*painter, option->rect, state);
    }
}

void DesignStyle::drawToolButtonPanel(const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
    // A tool button takes the push buttons' rounded shape: outlined, or flat and raised only under
    // the pointer when it is auto-raised. A split button's outline goes round its menu part too.
    QRect rect = option->rect;
    const auto* tool = qobject_cast<const QToolButton*>(widget);
    if (tool != nullptr && tool->popupMode() == QToolButton::MenuButtonPopup) {
        // The option's rectangle covers just the button part of a split button, so the whole
        // widget's rectangle is taken to carry the outline round the menu part.
        rect = tool->rect();
    }
    // The kind stays at its default, secondary, so a tool button is not filled as a primary or
    // destructive one.
    ControlPainter::ButtonState state;
    state.enabled = option->state.testFlag(State_Enabled);
    state.hovered = option->state.testFlag(State_MouseOver);
    state.pressed = option->state.testFlag(State_Sunken) || option->state.testFlag(State_On);
    state.flat = option->state.testFlag(State_AutoRaise);
    ControlPainter::paintButton(*painter, rect, state);
}

void DesignStyle::drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    const auto& item = *qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        ControlPainter::paintMenuSeparator(*painter, item.rect);
        return;
    }
    // The design's rounded highlight, then Fusion's item (check, icon, text, shortcut, submenu
    // arrow) drawn as if it were not selected, in the ordinary text colour.
    QStyleOptionMenuItem plain = item;
    // Painted before Fusion's item so that the text lies on top of it. A disabled item gets no
    // highlight even when it is the current one.
    if (item.state.testFlag(State_Selected) && item.state.testFlag(State_Enabled)) {
        ControlPainter::paintMenuHighlight(*painter, item.rect);
    }
    plain.state &= ~State_Selected;
    // Calls the base class directly; going through this style's own drawControl would lead back
    // here without end.
    QProxyStyle::drawControl(CE_MenuItem, &plain, painter, widget);
}

void DesignStyle::drawTab(ControlElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const {
    const auto& tab = *qstyleoption_cast<const QStyleOptionTab*>(option);
    const bool selected = tab.state.testFlag(State_Selected);
    if (element == CE_TabBarTabShape) {
        // The braces fill TabState in order: selected, hovered, keyboardFocus. Hover counts on
        // enabled tabs alone.
        ControlPainter::paintTab(*painter, tab.rect,
                                 {selected,
                                  tab.state.testFlag(State_MouseOver) && tab.state.testFlag(State_Enabled),
                                  ControlPainter::keyboardFocus(tab, widget)});
        return;
    }
    QStyleOptionTab label = tab;
    // The ring goes round the whole pill, drawn with the shape.
    label.state &= ~State_HasFocus;
    const QColor color = ControlPainter::tabTextColor(selected);
    // Both text roles are set, so the label has the tab's colour whichever of the two the base
    // style draws with. The option is a copy, which leaves the caller's palette unchanged.
    label.palette.setColor(QPalette::WindowText, color);
    label.palette.setColor(QPalette::ButtonText, color);
    QProxyStyle::drawControl(CE_TabBarTabLabel, &label, painter, widget);
}

} // namespace parlane
