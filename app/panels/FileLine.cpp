/*
 * Measures and paints one file's line: a symbol, a name that gives way when room is short, and a
 * detail drawn whole. The choice between one line of text and two rests on detailUnder, which
 * heightAt, nameRoom and paint all consult with the same width, so the height reserved, the cut of
 * the name and the drawing agree. No measure is kept between calls, and paint expects a rectangle
 * as high as heightAt gives for its width.
 */
#include "panels/FileLine.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/TextElision.h"
#include "text/FileSymbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr qreal fileLineSymbolSize = 11;

} // namespace

FileLine::FileLine(const QString& name, const QString& detail, const std::optional<QString>& systemImage)
    : name(name)
    , detail(detail)
    , symbol(systemImage.value_or(attachmentSymbol(name))) {}

QFont FileLine::nameFont() {
    return DesignTokens::uiFont(13);
}

QFont FileLine::detailFont() {
    return DesignTokens::uiFont(11.5, QFont::Medium);
}

int FileLine::height() {
    return int(std::ceil(QFontMetricsF(nameFont()).height()));
}

qreal FileLine::detailWidth() const {
    return detail.isEmpty() ? 0 : FigureText::width(detail, detailFont());
}

qreal FileLine::nameRoom(qreal width) const {
    // The symbol, then the name, then at least `spacing` before the detail (unless it is under).
    const qreal room = detail.isEmpty() || detailUnder(width) ? 0 : detailWidth() + spacing;
    // Clamped so that a line narrower than the symbol and its gap gives the name no room rather
    // than a negative one.
    return std::max<qreal>(0, width - symbolBox - spacing - room);
}

bool FileLine::detailUnder(qreal width) const {
    if (detail.isEmpty()) {
        return false;
    }
    // The room the name would have with the detail beside it. At width 200 with a detail of 90 it
    // is 200 - 16 - 12 - 90 = 82: a name 150 wide sends the detail under, since 82 < 96, while a
    // name 60 wide fits whole and keeps it beside.
    const qreal beside = width - symbolBox - 2 * spacing - detailWidth();
    return beside < std::min(nameLeastRoom, QFontMetricsF(nameFont()).horizontalAdvance(name));
}

int FileLine::heightAt(qreal width) const {
    return detailUnder(width) ? height() + int(std::ceil(QFontMetricsF(detailFont()).height())) : height();
}

QString FileLine::displayedName(qreal width) const {
    // A file's name: shortened in the middle, whole in the line's tooltip.
    return elidedText(name, nameFont(), nameRoom(width), Qt::ElideMiddle, TextCut::prose);
}

qreal FileLine::minimumWidth() const {
    return symbolBox + spacing + (detail.isEmpty() ? 0 : detailWidth() + spacing);
}

QString FileLine::accessibleName() const {
    return detail.isEmpty() ? name : name + QStringLiteral(", ") + detail;
}

void FileLine::paint(QPainter& painter, const QRectF& rect) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const qreal middle = rect.center().y();
    IconTable::paint(painter,
                     QRectF(rect.left() + (symbolBox - fileLineSymbolSize) / 2,
                            middle - fileLineSymbolSize / 2, fileLineSymbolSize, fileLineSymbolSize),
                     symbol, tokens.color(ColorRole::muted));
    const qreal nameLeft = rect.left() + symbolBox + spacing;
    const bool under = detailUnder(rect.width());
    // One pixel wider than the room the name was cut to, so rounding in the text's measure does
    // not clip its last glyph.
    const QRectF nameLine(nameLeft, rect.top(), nameRoom(rect.width()) + 1, height());
    painter.setFont(nameFont());
    painter.setPen(tokens.color(ColorRole::text));
    painter.drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter, displayedName(rect.width()));
    if (!detail.isEmpty()) {
        painter.setPen(tokens.color(ColorRole::muted));
        const qreal width = detailWidth();
        const QRectF box = under
                               ? QRectF(nameLeft, nameLine.bottom(), width, rect.bottom() - nameLine.bottom())
                               : QRectF(rect.right() - width, rect.top(), width, height());
        FigureText::draw(painter, box, detail, detailFont(), under ? Qt::AlignLeft : Qt::AlignRight);
    }
}

} // namespace parlane
