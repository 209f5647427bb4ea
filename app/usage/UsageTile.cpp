/*
 * Paints one figure of the usage report as a title, a value and an optional detail, directly with
 * QPainter and without child labels. heightForWidth() and paintEvent() must agree: both take their
 * line heights from usageTileLineHeight() and their line breaks from detailLines(), so a change to
 * one has to be made in the other. The content is fixed at construction; a change of the design
 * tokens only repaints the tile.
 */
#include "usage/UsageTile.h"

#include "design/ElidedLabel.h"
#include "design/FigureText.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

const QFont& usageTileTitleFont() {
    return DesignTokens::font(FontRole::label);
}

QFont usageTileValueFont() {
    return DesignTokens::uiFont(UsageTile::valuePixelSize, QFont::DemiBold);
}

QFont usageTileDetailFont() {
    return DesignTokens::uiFont(UsageTile::detailPixelSize);
}

qreal usageTileLineHeight(const QFont& font) {
    // Rounding up gives whole-pixel lines, so the heights added up in heightForWidth() lose
    // nothing when converted to int.
    return std::ceil(QFontMetricsF(font).height());
}

// Draws one line in `box`, shrunk about its left edge when it is too wide, then cut.
void drawShrinking(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   qreal minimumScale, bool figures) {
    const qreal natural =
        figures ? FigureText::width(text, font) : QFontMetricsF(font).horizontalAdvance(text);
    // In a box 100 wide, a text of 125 with a minimum of 0.7 gets scale 0.8. A text of 200 would
    // need 0.5, gets 0.7, and is cut.
    const qreal scale = UsageTile::fittingScale(natural, box.width(), minimumScale);
    painter.save();
    // The origin moves to the left edge at mid-height before scaling, so a shrunk line stays flush
    // left and vertically centred in its box.
    painter.translate(box.left(), box.center().y());
    painter.scale(scale, scale);
    // The width is divided by the scale because drawing now happens in scaled units: at 0.8, a box
    // of 100 offers 125 units, and the text must be elided against those.
    const QRectF scaled(0, -box.height() / 2, box.width() / scale, box.height());
    if (figures) {
        FigureText::draw(painter, scaled, FigureText::elided(text, font, scaled.width()), font);
    } else {
        painter.setFont(font);
        painter.drawText(scaled, Qt::AlignLeft | Qt::AlignVCenter, elidedText(text, font, scaled.width()));
    }
    painter.restore();
}

} // namespace

UsageTile::UsageTile(Content content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content)) {
    // As tall as the tallest tile of its row, so that the cards keep one height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(accessibleText(m_content));
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

qreal UsageTile::fittingScale(qreal naturalWidth, qreal width, qreal minimumScale) {
    // An empty text has no width to divide by and is drawn at full size.
    if (naturalWidth <= width || naturalWidth <= 0) {
        return 1;
    }
    return std::max(minimumScale, width / naturalWidth);
}

QString UsageTile::accessibleText(const Content& content) {
    QString text = content.title + u" : "_s + content.value;
    if (content.detail) {
        text += u", "_s + *content.detail;
    }
    return text;
}

QStringList UsageTile::detailLines(const QString& detail, qreal width) {
    const QFont font = usageTileDetailFont();
    const QFontMetricsF metrics(font);
    // Tests whether the detail fits once shrunk as far as allowed. At a width of 100, a detail of
    // 130 would still take 104 at scale 0.8, so it is broken into lines instead.
    if (fittingScale(metrics.horizontalAdvance(detail), width, detailMinimumScale) *
            metrics.horizontalAdvance(detail) <=
        width) {
        return {detail};
    }
    QStringList lines;
    // The parts are measured at full size, since several lines are drawn unshrunk.
    for (const QString& line : linesAtSeparators(
             detail, width, [&metrics](const QString& part) { return metrics.horizontalAdvance(part); })) {
        // A part wider than the tile wraps at its words.
        lines.append(ElidedLabel::wrappedLines(line, font, int(width), 3));
    }
    return lines;
}

int UsageTile::heightForWidth(int width) const {
    // A missing detail counts as one line, which reserves the blank line that keeps the tile level
    // with its neighbours.
    const int detail = m_content.detail ? int(detailLines(*m_content.detail, width).size()) : 1;
    const qreal height = usageTileLineHeight(usageTileTitleFont()) + spacing +
                         usageTileLineHeight(usageTileValueFont()) + spacing +
                         detail * usageTileLineHeight(usageTileDetailFont());
    return int(height);
}

QSize UsageTile::sizeHint() const {
    return QSize(160, heightForWidth(160));
}

QSize UsageTile::minimumSizeHint() const {
    // The height is worked out for this same narrow width, where a long detail may break into more
    // lines than at 160.
    return QSize(60, heightForWidth(60));
}

void UsageTile::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    qreal y = 0;

    painter.setFont(usageTileTitleFont());
    painter.setPen(tokens.color(ColorRole::muted));
    const qreal titleHeight = usageTileLineHeight(usageTileTitleFont());
    // The title neither shrinks nor wraps: it is cut to the width, which is why heightForWidth()
    // counts one line for it.
    painter.drawText(QRectF(0, y, w, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedText(m_content.title, usageTileTitleFont(), w));
    y += titleHeight + spacing;

    const qreal valueHeight = usageTileLineHeight(usageTileValueFont());
    painter.setPen(tokens.color(m_content.tint));
    drawShrinking(painter, QRectF(0, y, w, valueHeight), m_content.value, usageTileValueFont(),
                  valueMinimumScale, true);
    y += valueHeight + spacing;

    // Without a detail the line stays, blank.
    if (m_content.detail) {
        painter.setPen(tokens.color(m_content.detailTint));
        const qreal lineHeight = usageTileLineHeight(usageTileDetailFont());
        const QStringList lines = detailLines(*m_content.detail, w);
        // A single line may have been accepted only because it fits when shrunk, so it has to go
        // through drawShrinking(). Several lines are drawn at full size, and eliding them only
        // matters for one that is still too wide after wrapping.
        if (lines.size() == 1) {
            drawShrinking(painter, QRectF(0, y, w, lineHeight), lines.first(), usageTileDetailFont(),
                          detailMinimumScale, false);
        } else {
            painter.setFont(usageTileDetailFont());
            for (const QString& line : lines) {
                painter.drawText(QRectF(0, y, w, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                 elidedText(line, usageTileDetailFont(), w));
                y += lineHeight;
            }
        }
    }
}

} // namespace parlane
