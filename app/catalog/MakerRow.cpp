/*
 * Paints one maker row with a running `x` that moves right past the check box and the mark, while
 * the count is measured back from the right edge. The name comes last because it gets the width
 * left between the two. Both functions are static and keep nothing between calls: the facet and
 * the selected and hovering flags come from the caller, colours and fonts from the shared design
 * tokens.
 */
#include "catalog/MakerRow.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/ModelMark.h"
#include "design/StaticTextCache.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace parlane {

namespace {

constexpr qreal kCheckWidth = 16;
constexpr qreal kCheckSymbol = 14;
constexpr qreal kMinGap = 6;

} // namespace

QString MakerRow::accessibleText(const ExplorerModel::MakerFacet& maker) {
    return maker.name + QStringLiteral(", ") + QString::number(maker.count) + QStringLiteral(" modèle") +
           (maker.count >= 2 ? QStringLiteral("s") : QString());
}

void MakerRow::paint(QPainter& painter, const QRectF& rect, const ExplorerModel::MakerFacet& maker,
                     bool selected, bool hovering) {
    const DesignTokens& tokens = DesignTokens::shared();
    // The hint and pen changes are undone by the restore at the end, so they don't leak into what
    // the caller paints next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering) {
        QPainterPath shape;
        shape.addRoundedRect(rect, 6, 6);
        painter.fillPath(shape, tokens.color(ColorRole::surface2));
    }
    const qreal centreY = rect.center().y();
    qreal x = rect.left() + insetX;
    IconTable::paint(
        painter,
        QRectF(x + (kCheckWidth - kCheckSymbol) / 2, centreY - kCheckSymbol / 2, kCheckSymbol, kCheckSymbol),
        selected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
        tokens.color(selected ? ColorRole::accent : ColorRole::muted));
    x += kCheckWidth + spacing;
    ModelMark::paint(painter, QRectF(x, centreY - markSize / 2, markSize, markSize), markSize,
                     maker.logo ? maker.logo : std::optional<QString>(maker.slug), maker.name, false);
    x += markSize + spacing;

    const QFont& countFont = DesignTokens::font(FontRole::label);
    const QString count = QString::number(maker.count);
    const qreal countWidth = FigureText::width(count, countFont);
    const qreal right = rect.right() - insetX;
    painter.setPen(tokens.color(ColorRole::muted));
    FigureText::draw(painter, QRectF(right - countWidth - 1, rect.top(), countWidth + 1, rect.height()),
                     count, countFont, Qt::AlignRight);

    const QFont& nameFont = DesignTokens::font(FontRole::bodyMedium);
    // With `rect` from 0 to 250 and a count 20 wide, `right` is 242 and `x` is 56, so the name
    // gets 242 - 20 - 6 - 56 = 160. A row too narrow gives 0 rather than a negative width.
    const qreal nameRoom = std::max<qreal>(0, right - countWidth - kMinGap - x);
    const QString name = elidedText(maker.name, nameFont, nameRoom);
    painter.setPen(tokens.color(ColorRole::text));
    StaticTextCache::draw(painter, QRectF(x, rect.top(), nameRoom + 1, rect.height()), name, nameFont);
    painter.restore();
}

} // namespace parlane
