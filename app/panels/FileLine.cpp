#include "panels/FileLine.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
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
    // The symbol, then the name, then at least `spacing` before the detail.
    const qreal room = detail.isEmpty() ? 0 : detailWidth() + spacing;
    return std::max<qreal>(0, width - symbolBox - spacing - room);
}

QString FileLine::displayedName(qreal width) const {
    return QFontMetricsF(nameFont()).elidedText(name, Qt::ElideMiddle, nameRoom(width));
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
    painter.setFont(nameFont());
    painter.setPen(tokens.color(ColorRole::text));
    painter.drawText(QRectF(nameLeft, rect.top(), nameRoom(rect.width()) + 1, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, displayedName(rect.width()));
    if (!detail.isEmpty()) {
        painter.setPen(tokens.color(ColorRole::muted));
        const qreal width = detailWidth();
        FigureText::draw(painter, QRectF(rect.right() - width, rect.top(), width, rect.height()), detail,
                         detailFont(), Qt::AlignRight);
    }
}

} // namespace parlane
