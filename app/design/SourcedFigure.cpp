/*
 * Paints a label, a one-line value and optional source lines from top to bottom. heightForWidth
 * adds up the same line heights and gaps that paintEvent steps through, so the two must change
 * together. A new value goes through setValue, which keeps the old one and restarts the roll from
 * 0; setRoll stores the progress and repaints, and paintEvent blends both figures until it reaches
 * 1. A value that is too wide is scaled down by valueScale, while the source wraps instead.
 */
#include "design/SourcedFigure.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FigureText.h"
#include "design/Motion.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

const QFont& sourcedFigureLabelFont() {
    return DesignTokens::font(FontRole::label);
}

QFont valueFont(qreal scale = 1) {
    return DesignTokens::uiFont(SourcedFigure::valuePixelSize * scale, QFont::DemiBold);
}

QFont sourceFont() {
    return DesignTokens::uiFont(10);
}

int sourcedFigureLineHeight(const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).height()));
}

} // namespace

SourcedFigure::SourcedFigure(const QString& label, const QString& value, const std::optional<QString>& source,
                             QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_source(source) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    updateAccessibleName();
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void SourcedFigure::setValue(const QString& value) {
    if (value == m_value) {
        return;
    }
    // A change in mid-roll starts over, with the value that was rolling in as the one that now
    // leaves.
    m_previousValue = m_value;
    m_value = value;
    updateAccessibleName();
    // Its least width follows the figure.
    updateGeometry();
    if (isVisible()) {
        // The animation is given only its target, so its start is set here. A hidden widget starts
        // no roll.
        m_roll = 0;
        Motion::animate(this, "roll", 1.0, springSmooth);
    }
    update();
}

void SourcedFigure::setSource(const std::optional<QString>& source) {
    if (source == m_source) {
        return;
    }
    m_source = source;
    updateAccessibleName();
    // A source that comes, goes or wraps differently changes the height, so the layout has to ask
    // again.
    updateGeometry();
    update();
}

void SourcedFigure::setRoll(qreal roll) {
    m_roll = roll;
    update();
}

void SourcedFigure::updateAccessibleName() {
    QString name = m_label + QStringLiteral(", ") + m_value;
    if (m_source) {
        name += QStringLiteral(", ") + *m_source;
    }
    setAccessibleName(name);
}

// Measures at full size, then narrows down. For example, 130 px of text in a width of 100 starts
// at 0.769; if that still measures 100.4, the next try is 0.749. Text 200 px wide starts at the
// floor of 0.7, skips the loop and is left for paintEvent to elide.
qreal SourcedFigure::valueScale() const {
    const qreal natural = FigureText::width(m_value, valueFont());
    if (natural <= width() || natural <= 0) {
        return 1;
    }
    // A font's width does not scale exactly with its size: the scale comes down until the figure
    // really fits, so that it is not cut by a fraction of a pixel.
    qreal scale = std::max(minimumScale, width() / natural);
    while (scale > minimumScale && FigureText::width(m_value, valueFont(scale)) > width()) {
        scale = std::max(minimumScale, scale - 0.02);
    }
    return scale;
}

QStringList SourcedFigure::sourceLines(int width) const {
    if (!m_source || width <= 0) {
        return {};
    }
    return ElidedLabel::wrappedLines(*m_source, sourceFont(), width, sourceMaxLines);
}

int SourcedFigure::lineCount() const {
    return 2 + int(sourceLines(width()).size());
}

// Counts the value's line at full size even when valueScale shrinks the figure, so the height does
// not depend on the scale. The gap before the source is added only if there are source lines.
int SourcedFigure::heightForWidth(int width) const {
    int height =
        sourcedFigureLineHeight(sourcedFigureLabelFont()) + spacing + sourcedFigureLineHeight(valueFont());
    const qsizetype sources = sourceLines(width).size();
    if (sources > 0) {
        height += spacing + int(sources) * sourcedFigureLineHeight(sourceFont());
    }
    return height;
}

QSize SourcedFigure::sizeHint() const {
    const int width =
        int(std::ceil(std::max(QFontMetricsF(sourcedFigureLabelFont()).horizontalAdvance(m_label),
                               FigureText::width(m_value, valueFont()))));
    return QSize(std::max(width, 120), heightForWidth(std::max(width, 120)));
}

QSize SourcedFigure::minimumSizeHint() const {
    // The figure shrinks down to its least scale, and never below: it is never cut.
    const int width = std::max(40, int(std::ceil(FigureText::width(m_value, valueFont(minimumScale)))));
    // The height is worked out for at least 160 px, so that a source wrapped at a very narrow
    // width does not raise the least height.
    return QSize(width, heightForWidth(std::max(width, 160)));
}

void SourcedFigure::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int y = 0;

    painter.setFont(sourcedFigureLabelFont());
    painter.setPen(tokens.color(ColorRole::muted));
    const int labelHeight = sourcedFigureLineHeight(sourcedFigureLabelFont());
    painter.drawText(QRectF(0, y, width(), labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedText(m_label, sourcedFigureLabelFont(), width()));
    y += labelHeight + spacing;

    const int valueHeight = sourcedFigureLineHeight(valueFont());
    const QFont font = valueFont(valueScale());
    const QRectF valueBox(0, y, width(), valueHeight);
    painter.save();
    // The clip keeps the rolling figures off the label and the source; restore() below ends it
    // together with the opacity.
    painter.setClipRect(valueBox);
    painter.setFont(font);
    QColor color = tokens.color(ColorRole::text);
    auto drawValue = [&](const QString& text, qreal offset, qreal opacity) {
        painter.setOpacity(opacity);
        painter.setPen(color);
        FigureText::draw(painter, valueBox.translated(0, offset), FigureText::elided(text, font, width()),
                         font);
    };
    if (m_roll < 1) {
        // Counting up: the old figure leaves upward while the new one rises from below; with reduced
        // motion they only cross-fade.
        const qreal travel = tokens.reduceMotion() ? 0 : valueHeight;
        drawValue(m_previousValue, -m_roll * travel, 1 - m_roll);
        drawValue(m_value, (1 - m_roll) * travel, m_roll);
    } else {
        drawValue(m_value, 0, 1);
    }
    painter.restore();
    y += valueHeight;

    const QStringList lines = sourceLines(width());
    if (!lines.isEmpty()) {
        y += spacing;
        painter.setFont(sourceFont());
        painter.setPen(tokens.color(ColorRole::muted));
        const int sourceHeight = sourcedFigureLineHeight(sourceFont());
        for (const QString& line : lines) {
            painter.drawText(QRectF(0, y, width(), sourceHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += sourceHeight;
        }
    }
}

} // namespace parlane
