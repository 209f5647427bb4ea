/*
 * Measures and paints a day header for a list that draws it itself; height and paint share one
 * font and the same paddings, so the space reserved and the text drawn agree.
 */
#include "panels/DayRow.h"

#include "design/DesignTokens.h"
#include "design/LocaleFormat.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

QString DayRow::text(const QDateTime& date) {
    return formatPanelDay(date).toUpper();
}

const QFont& DayRow::font() {
    // Built once and kept, as is the height derived from it; the colour is read again at each
    // paint.
    static const QFont font = [] {
        QFont made = DesignTokens::uiFont(10.5, QFont::DemiBold);
        made.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        return made;
    }();
    return font;
}

int DayRow::height() {
    static const int height = topPadding + int(std::ceil(QFontMetricsF(font()).height())) + bottomPadding;
    return height;
}

void DayRow::paint(QPainter& painter, const QRectF& rect, const QDateTime& date) {
    const QFontMetricsF metrics(font());
    painter.setFont(font());
    painter.setPen(DesignTokens::shared().color(ColorRole::muted));
    // Leaves 12 px free at the right: a 300 px wide row gives 300 - 44 - 12 = 244 px of text, and
    // a very narrow one gives 0 rather than a negative width.
    const qreal room = std::max<qreal>(0, rect.width() - leadingPadding - 12);
    painter.drawText(QPointF(rect.left() + leadingPadding, rect.top() + topPadding + metrics.ascent()),
                     elidedText(text(date), metrics, room));
}

} // namespace parlane
