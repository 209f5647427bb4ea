#include "design/DesignStyle.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace parlane {

namespace {

// A button whose whole surface opens a menu (not a split button with a menu part of its own) and
// that shows text: its chevron goes after the text.
const QStyleOptionToolButton* menuToolButton(const QStyleOption* option) {
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!tool || !(tool->features & QStyleOptionToolButton::HasMenu) ||
        (tool->features & QStyleOptionToolButton::MenuButtonPopup) || tool->text.isEmpty()) {
        return nullptr;
    }
    const bool laidOutInLine = tool->toolButtonStyle == Qt::ToolButtonTextOnly ||
                               tool->toolButtonStyle == Qt::ToolButtonTextBesideIcon;
    return laidOutInLine ? tool : nullptr;
}

struct ScrollBarGeometry {
    QRect groove; // the track the handle moves along, clear of both ends
    QRect slider;
};

ScrollBarGeometry scrollBarGeometry(const QStyleOptionSlider& bar) {
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect whole = bar.rect;
    const int length = horizontal ? whole.width() : whole.height();
    const int inset = std::min(DesignStyle::trackEndInset, length / 4);
    const QRect groove =
        horizontal ? whole.adjusted(inset, 0, -inset, 0) : whole.adjusted(0, inset, 0, -inset);
    const int trackLength = std::max(0, horizontal ? groove.width() : groove.height());
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    int handle = trackLength;
    if (range > 0) {
        // The handle is to the track what the page is to the whole document.
        handle = int(qint64(trackLength) * bar.pageStep / (range + bar.pageStep));
        handle = std::clamp(handle, std::min(DesignStyle::minimumHandleLength, trackLength), trackLength);
    }
    const int offset = range > 0
                           ? QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                             trackLength - handle, bar.upsideDown)
                           : 0;
    const QRect slider = horizontal ? QRect(groove.left() + offset, whole.top(), handle, whole.height())
                                    : QRect(whole.left(), groove.top() + offset, whole.width(), handle);
    return {groove, slider};
}

} // namespace

DesignStyle::DesignStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int DesignStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return minimumHandleLength;
    case PM_SplitterWidth:
        // A one-pixel divider; the splitter still gives its handle a few pixels to grab.
        return 1;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect DesignStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl subControl, const QWidget* widget) const {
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
    return visualRect(bar->direction, bar->rect, result);
}

void DesignStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        drawScrollBar(option, painter);
        return;
    }
    if (control == CC_ToolButton && menuToolButton(option)) {
        drawMenuToolButton(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void DesignStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element == CE_Splitter) {
        painter->fillRect(option->rect, DesignTokens::shared().color(ColorRole::border));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize DesignStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_ToolButton && menuToolButton(option)) {
        result.rwidth() += chevronGap + chevronSize;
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
    const bool dragging = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    const int thickness = hovered || dragging ? hoveredHandleThickness : handleThickness;
    QRectF handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, nullptr);
    if (horizontal) {
        handle.setTop(handle.center().y() - thickness / 2.0);
        handle.setHeight(thickness);
    } else {
        handle.setLeft(handle.center().x() - thickness / 2.0);
        handle.setWidth(thickness);
    }
    QColor color = DesignTokens::shared().color(ColorRole::text);
    color.setAlphaF(dragging ? 0.5f : onHandle ? 0.4f : 0.26f);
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
    const QStyleOptionToolButton& tool = *menuToolButton(option);
    QStyleOptionToolButton plain = tool;
    plain.features &= ~QStyleOptionToolButton::HasMenu;

    // The panel (hover and press) over the whole button, then the label in front of the chevron.
    QStyleOptionToolButton panel = plain;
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
    const qreal left =
        std::min(textLeft + textWidth + chevronGap, qreal(tool.rect.right() - frame - chevronSize + 1));
    const QRectF chevron(left, baseline - metrics.xHeight() / 2 - chevronSize / 2.0, chevronSize,
                         chevronSize);
    const QPalette::ColorGroup group = tool.state & State_Enabled ? QPalette::Active : QPalette::Disabled;
    IconTable::paint(*painter, chevron.translated(shift), QStringLiteral("chevron.down"),
                     tool.palette.color(group, QPalette::ButtonText));
}

} // namespace parlane
