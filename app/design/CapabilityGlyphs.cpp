/*
 * Lays out and paints small symbols for what a model supports, as a widget or directly into a list
 * row. One fixed order of keys decides the sequence, which keys survive a limit, and the column
 * each takes in the column layout. The widget picks its keys once, at construction, and derives
 * its size, accessible name, tooltips and painting from them. The static functions share the same
 * glyph side and spacing, so painted rows match the widget.
 */
#include "design/CapabilityGlyphs.h"

#include "catalog/ModelFacet.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

namespace parlane {

namespace {

// Changing this order moves the columns in lists and alters which symbols a limited row keeps. The
// array's length also sets the number of columns.
const std::array<QString, 6>& displayOrder() {
    static const std::array<QString, 6> keys = {
        QStringLiteral("vision"),     QStringLiteral("reasoning"),       QStringLiteral("tools"),
        QStringLiteral("audioInput"), QStringLiteral("imageGeneration"), QStringLiteral("structuredOutput")};
    return keys;
}

// Symbols take the height of a 10.5 px line, as a symbol set in that font would.
int capabilityGlyphsGlyphSize() {
    // Measured at the first call and then kept for the life of the process, so every glyph and
    // size agrees on the same side. The first call needs a running GUI application for the font
    // metrics.
    static const int size = int(std::ceil(QFontMetricsF(DesignTokens::uiFont(10.5)).height()));
    return size;
}

} // namespace

QString CapabilityGlyphs::Naming::symbolFor(const QString& key) const {
    // An empty function means the catalogue's own symbol; the symbol and the label fall back
    // independently.
    return symbol ? symbol(key) : ModelFacet::capabilitySymbol(key);
}

QString CapabilityGlyphs::Naming::labelFor(const QString& key) const {
    return label ? label(key) : ModelFacet::capabilityLabel(key);
}

CapabilityGlyphs::CapabilityGlyphs(const AIModel& model, int limit, Naming naming, QWidget* parent)
    : QWidget(parent)
    , m_keys(shownCapabilities(model, limit))
    , m_naming(std::move(naming)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QStringList labels;
    for (const QString& key : m_keys) {
        labels.append(m_naming.labelFor(key));
    }
    setAccessibleName(labels.join(QStringLiteral(", ")));
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QStringList CapabilityGlyphs::shownCapabilities(const AIModel& model, int limit) {
    QStringList keys;
    for (const QString& key : displayOrder()) {
        // The limit counts supported keys, not places in the order: a model with vision, tools and
        // audioInput at limit 2 gives vision and tools. A limit of zero or less gives an empty
        // list.
        if (keys.size() >= limit) {
            break;
        }
        if (model.supports(key)) {
            keys.append(key);
        }
    }
    return keys;
}

QRectF CapabilityGlyphs::glyphRect(int index) const {
    const int side = capabilityGlyphsGlyphSize();
    // Painting and tooltip hits both use this frame, so they can't disagree. With a side of 13,
    // the glyph at index 1 starts at 18, and it is centred vertically if the widget is taller.
    return QRectF(index * (side + spacing), (height() - side) / 2.0, side, side);
}

QSizeF CapabilityGlyphs::sizeFor(qsizetype count) {
    const int side = capabilityGlyphsGlyphSize();
    // There is one gap fewer than there are glyphs: three of side 13 take 39 + 10 = 49. Zero is
    // handled apart because the formula would give -5.
    return QSizeF(count == 0 ? 0 : qreal(count * side + (count - 1) * spacing), side);
}

void CapabilityGlyphs::paint(QPainter& painter, const QPointF& origin, const QStringList& keys,
                             const Naming& naming) {
    const int side = capabilityGlyphsGlyphSize();
    const QColor color = DesignTokens::shared().color(ColorRole::muted);
    // Glyphs are packed from the left in the order of `keys`, with no gap for a missing
    // capability, unlike paintInColumns.
    for (int index = 0; index < keys.size(); ++index) {
        const QRectF rect(origin.x() + index * (side + spacing), origin.y(), side, side);
        IconTable::paint(painter, rect, naming.symbolFor(keys[index]), color);
    }
}

QSizeF CapabilityGlyphs::columnsSize() {
    return sizeFor(qsizetype(displayOrder().size()));
}

void CapabilityGlyphs::paintInColumns(QPainter& painter, const QPointF& origin, const QStringList& keys,
                                      const Naming& naming) {
    const int side = capabilityGlyphsGlyphSize();
    const QColor color = DesignTokens::shared().color(ColorRole::muted);
    const std::array<QString, 6>& columns = displayOrder();
    for (const QString& key : keys) {
        // The key's place in the display order gives its column: tools is at index 2, so with a
        // side of 13 it starts 36 right of the origin, even when it is the only key. The order of
        // `keys` doesn't matter.
        const auto column = std::find(columns.begin(), columns.end(), key);
        if (column == columns.end()) {
            continue;
        }
        const qreal x = origin.x() + qreal(column - columns.begin()) * (side + spacing);
        IconTable::paint(painter, QRectF(x, origin.y(), side, side), naming.symbolFor(key), color);
    }
}

QSize CapabilityGlyphs::sizeHint() const {
    const int count = int(m_keys.size());
    const int side = capabilityGlyphsGlyphSize();
    // Follows the same formula as sizeFor. The size policy is fixed, so a layout gives the widget
    // exactly this size.
    return QSize(count == 0 ? 0 : count * side + (count - 1) * spacing, side);
}

bool CapabilityGlyphs::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (int index = 0; index < m_keys.size(); ++index) {
            // Passing the glyph's frame to the tooltip makes it disappear once the pointer leaves
            // that glyph, so a neighbour can show its own label.
            if (glyphRect(index).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), PlainText::toolTip(m_naming.labelFor(m_keys[index])),
                                   this, glyphRect(index).toAlignedRect());
                return true;
            }
        }
        // Between glyphs any open tooltip is closed, and ignoring the event lets Qt offer it to
        // the parent widget, which may have a tooltip of its own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CapabilityGlyphs::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = DesignTokens::shared().color(ColorRole::muted);
    for (int index = 0; index < m_keys.size(); ++index) {
        IconTable::paint(painter, glyphRect(index), m_naming.symbolFor(m_keys[index]), color);
    }
}

} // namespace parlane
