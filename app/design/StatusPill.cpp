/*
 * Draws a tinted capsule with an optional symbol and a text, either as a widget or through the
 * static sizeFor and paint. The widget's sizeHint and paintEvent pass their own state to those
 * two, so both ways look alike. sizeFor and paint rely on the same font, paddings and symbol size;
 * a change to the layout in one needs the same change in the other.
 */
#include "design/StatusPill.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/StaticTextCache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr int kStatusPillPaddingX = 6;
constexpr int kStatusPillPaddingY = 2;
constexpr int kStatusPillSpacing = 4;

const QFont& pillFont() {
    static const QFont font = [] {
        QFont semibold = DesignTokens::font(FontRole::caption2);
        semibold.setWeight(QFont::DemiBold);
        return semibold;
    }();
    return font;
}

int statusPillSymbolSize() {
    return int(std::ceil(QFontMetricsF(pillFont()).height() * 0.85));
}

} // namespace

StatusPill::StatusPill(const QString& text, const QColor& color, const std::optional<QString>& systemImage,
                       QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_systemImage(systemImage) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

// Hands on an invalid colour, which color() does not use while the role is set. Only this
// constructor listens for token changes, as a fixed colour does not depend on them.
StatusPill::StatusPill(const QString& text, ColorRole role, const std::optional<QString>& systemImage,
                       QWidget* parent)
    : StatusPill(text, QColor(), systemImage, parent) {
    m_role = role;
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QColor StatusPill::color() const {
    return m_role ? DesignTokens::shared().color(*m_role) : m_color;
}

void StatusPill::setColor(const QColor& color) {
    m_color = color;
    // Without this reset the role would keep winning over the new colour in color().
    m_role.reset();
    update();
}

QSize StatusPill::sizeHint() const {
    return sizeFor(m_text, m_systemImage.has_value());
}

// With a 30 px text and a 12 px symbol the width is 12 + 30 + 12 + 4 = 58. In paint the text then
// starts at 6 + 12 + 4 = 22 and ends at 52, which is again 30 px.
QSize StatusPill::sizeFor(const QString& text, bool hasSymbol) {
    const QFontMetricsF metrics(pillFont());
    // Laid out once per text: tables and grids draw the same few pills on every scroll.
    qreal width = 2 * kStatusPillPaddingX + StaticTextCache::size(text, pillFont()).width();
    if (hasSymbol) {
        width += statusPillSymbolSize() + kStatusPillSpacing;
    }
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())) + 2 * kStatusPillPaddingY);
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_text, color(), m_systemImage);
}

void StatusPill::paint(QPainter& painter, const QRectF& bounds, const QString& text, const QColor& tone,
                       const std::optional<QString>& systemImage) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tone;
    // Replaces whatever alpha the tone had; the symbol and the text keep the tone as given.
    fill.setAlphaF(0.13f);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, fill);

    QRectF content =
        bounds.adjusted(kStatusPillPaddingX, kStatusPillPaddingY, -kStatusPillPaddingX, -kStatusPillPaddingY);
    if (systemImage) {
        const int side = statusPillSymbolSize();
        IconTable::paint(painter, QRectF(content.left(), content.center().y() - side / 2.0, side, side),
                         *systemImage, tone);
        content.setLeft(content.left() + side + kStatusPillSpacing);
    }
    painter.setPen(tone);
    StaticTextCache::draw(painter, content, text, pillFont());
    painter.restore();
}

} // namespace parlane
