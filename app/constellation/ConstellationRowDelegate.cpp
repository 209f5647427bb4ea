/*
 * Draws a list row by hand, a dot and two lines of text, and reports its height from the same
 * fonts and gaps, so the height given to the view and the stack painted inside it agree. Painting
 * and the tooltip both take the title's width from one helper, so a title is judged cut against
 * the width it was drawn in. The texts and the dot's colour are read from the index on each call;
 * the delegate itself keeps no state between rows.
 */
#include "constellation/ConstellationRowDelegate.h"

#include "constellation/ConstellationListModel.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/StaticTextCache.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <tuple>
#include <utility>

namespace parlane {

namespace {

constexpr qreal kVerticalPadding = 7;
constexpr qreal kConstellationRowDelegateLineGap = 1;
constexpr qreal kConstellationRowDelegateDotGap = 8;

const QFont& constellationRowDelegateTitleFont() {
    return DesignTokens::font(FontRole::body);
}

// Built on the first call and kept from then on, so callers can hold the reference.
const QFont& captionFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

// Where a row's texts start and how wide they may be.
std::pair<qreal, qreal> textColumn(const QRect& rect) {
    // For a rect from 0 that is 300 wide, x is 0 + 12 + 8 + 8 = 28.
    const qreal x = rect.left() + ConstellationRowDelegate::textInset + ConstellationRowDelegate::dotSize +
                    kConstellationRowDelegateDotGap;
    // QRect::right() is left + width - 1, hence the + 1: with the same rect, 299 + 1 - 12 = 288,
    // which leaves 260 for text. A rect too narrow for the insets gives 0, not a negative width.
    const qreal right = rect.right() + 1 - ConstellationRowDelegate::textInset;
    return {x, std::max<qreal>(0, right - x)};
}

} // namespace

int ConstellationRowDelegate::rowHeight() {
    const qreal height = kVerticalPadding + QFontMetricsF(constellationRowDelegateTitleFont()).height() +
                         kConstellationRowDelegateLineGap + QFontMetricsF(captionFont()).height() +
                         kVerticalPadding;
    // Rounded up because font heights can be fractional and the view wants whole pixels: 7 + 16.4
    // + 1 + 13.2 + 7 = 44.6 becomes 45, where 44 would squeeze the text.
    return int(std::ceil(height));
}

// The index is ignored: rows share one height whatever they hold, which the list's uniform item
// sizes depend on.
QSize ConstellationRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight()};
}

void ConstellationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const DesignTokens& tokens = DesignTokens::shared();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(rowInset, 0, -rowInset, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected || hovered) {
        QPainterPath background;
        // One pixel is left free above and below, so two filled neighbours stay apart by two.
        background.addRoundedRect(row.adjusted(0, 1, 0, -1), 8, 8);
        painter->fillPath(background, tokens.color(selected ? ColorRole::accentSoft : ColorRole::surface2));
    }

    const qreal middle = row.center().y();
    qreal x = option.rect.left() + textInset;
    QColor dot = index.data(ConstellationListModel::ProjectColorRole).value<QColor>();
    if (!dot.isValid()) {
        dot = tokens.color(ColorRole::text2);
    }
    // Set after the fallback, so the neutral colour is made translucent too.
    dot.setAlphaF(index.data(ConstellationListModel::ProjectTintedRole).toBool() ? 0.9f : 0.62f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(dot);
    painter->drawEllipse(QRectF(x, middle - dotSize / 2.0, dotSize, dotSize));

    // From here x is the text's left edge, 16 pixels right of the dot's.
    std::tie(x, std::ignore) = textColumn(option.rect);
    const qreal width = textColumn(option.rect).second;
    const qreal titleHeight = QFontMetricsF(constellationRowDelegateTitleFont()).height();
    const qreal captionHeight = QFontMetricsF(captionFont()).height();
    // Centres the two lines as one block: in a 45 high row starting at 0, heights of 16.4 and 13.2
    // give 22.5 - 30.6 / 2 = 7.2.
    const qreal top = middle - (titleHeight + kConstellationRowDelegateLineGap + captionHeight) / 2;

    // A title is prose: cut, it shows whole in the tooltip (helpEvent).
    const QString title =
        elidedText(index.data(Qt::DisplayRole).toString(), constellationRowDelegateTitleFont(), width,
                   Qt::ElideRight, TextCut::prose);
    painter->setPen(tokens.color(ColorRole::text));
    StaticTextCache::draw(*painter, QRectF(x, top, width, titleHeight), title,
                          constellationRowDelegateTitleFont());

    const QString caption = index.data(ConstellationListModel::CaptionRole).toString();
    painter->setPen(tokens.color(ColorRole::muted));
    FigureText::draw(*painter,
                     QRectF(x, top + titleHeight + kConstellationRowDelegateLineGap, width, captionHeight),
                     FigureText::elided(caption, captionFont(), width), captionFont());
    painter->restore();
}

bool ConstellationRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                         const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A true result ends the handling here; other help events, and a tooltip showCutText does not
    // take, go to the base class.
    if (event->type() == QEvent::ToolTip &&
        showCutText(event, view, option.rect, index.data(Qt::DisplayRole).toString(),
                    constellationRowDelegateTitleFont(), textColumn(option.rect).second)) {
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace parlane
