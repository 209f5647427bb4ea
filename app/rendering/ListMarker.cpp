/*
 * Builds the marker of a list item and draws it. The factories fix its kind, font size, drawn text
 * and copied text; forItem chooses among them, a checkbox winning over a number or a bullet. A
 * caller can take the room a marker needs from boxWidth, then gives paint a box and a baseline.
 * Measuring and drawing both start from the same font size, so the two agree.
 */
#include "rendering/ListMarker.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace parlane {

namespace {

// Lists number their items 1., 2., 3. over and over: each number is measured once per size.
qreal numberAdvance(const QString& text, qreal fontSize) {
    static QHash<std::pair<qreal, QString>, qreal> advances; // main thread only
    // Emptied before the lookup, so the entry returned below is still there. Past 1000 entries
    // everything goes, and numbers are measured again as they come up.
    if (advances.size() > 1000) {
        advances.clear();
    }
    const auto key = std::make_pair(fontSize, text);
    auto found = advances.constFind(key);
    if (found == advances.cend()) {
        found = advances.insert(key, QFontMetricsF(DesignTokens::uiFont(fontSize)).horizontalAdvance(text));
    }
    return *found;
}

} // namespace

ListMarker ListMarker::task(bool checked, qreal fontSize) {
    ListMarker marker(Kind::Task, fontSize);
    marker.m_checked = checked;
    marker.m_copyText = QStringLiteral("• ");
    return marker;
}

ListMarker ListMarker::number(qint64 value, qreal fontSize) {
    ListMarker marker(Kind::Number, fontSize);
    marker.m_text = QString::number(value) + u'.';
    marker.m_copyText = marker.m_text + u' ';
    return marker;
}

ListMarker ListMarker::bullet(qreal fontSize) {
    ListMarker marker(Kind::Bullet, fontSize);
    marker.m_text = QStringLiteral("•");
    marker.m_copyText = QStringLiteral("• ");
    return marker;
}

ListMarker ListMarker::forItem(const MDBlock& list, qsizetype position, qreal fontSize) {
    // Positions count from zero: a list starting at 3 gives its item at position 2 the value 5.
    const qint64 value = qint64(list.start) + position;
    if (const std::optional<bool> checkbox = list.items.value(position).checkbox) {
        ListMarker marker = task(*checkbox, fontSize);
        // A copied task item reads like any item of its list.
        if (list.ordered) {
            marker.m_copyText = QString::number(value) + QStringLiteral(". ");
        }
        return marker;
    }
    return list.ordered ? number(value, fontSize) : bullet(fontSize);
}

QString ListMarker::accessibleName() const {
    if (m_kind == Kind::Task) {
        return m_checked ? QStringLiteral("Fait") : QStringLiteral("À faire");
    }
    return m_text;
}

QString ListMarker::symbolName() const {
    if (m_kind != Kind::Task) {
        return {};
    }
    return m_checked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
}

qreal ListMarker::boxWidth() const {
    switch (m_kind) {
    case Kind::Task:
        // The side paint draws, plus 2: at size 20 the box is 19 wide in 21, leaving 1 on each
        // side once centred.
        return m_fontSize * 0.95 + 2;
    case Kind::Number:
        // Short numbers share a least width, 28 at size 20; a wider one gets its full advance, so
        // it is not cut.
        return std::max(m_fontSize * 1.4, numberAdvance(m_text, m_fontSize));
    case Kind::Bullet:
        return m_fontSize * 0.9;
    }
    return 0;
}

QFont ListMarker::font() const {
    return DesignTokens::uiFont(m_fontSize);
}

void ListMarker::paint(QPainter& painter, qreal left, qreal boxWidth, qreal baseline) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const QFont markerFont = font();
    const QFontMetricsF metrics(markerFont);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_kind == Kind::Task) {
        // The box sits on the x-height band of the line, as a glyph of the text would.
        const qreal side = m_fontSize * 0.95;
        // Y grows downwards, so half the x-height is taken off the baseline.
        const qreal middle = baseline - metrics.xHeight() / 2;
        const QRectF box(left + (boxWidth - side) / 2, middle - side / 2, side, side);
        IconTable::paint(painter, box, symbolName(),
                         tokens.color(m_checked ? ColorRole::accent : ColorRole::text2));
    } else {
        painter.setPen(tokens.color(ColorRole::text2));
        painter.setFont(markerFont);
        const qreal advance = metrics.horizontalAdvance(m_text);
        // Numbers end at the box's right edge, so their full stops line up under one another in
        // equal boxes; a bullet is centred. In a box 28 wide, a number 18 wide starts 10 in.
        const qreal x = m_kind == Kind::Number ? left + boxWidth - advance : left + (boxWidth - advance) / 2;
        painter.drawText(QPointF(x, baseline), m_text);
    }
    painter.restore();
}

} // namespace parlane
