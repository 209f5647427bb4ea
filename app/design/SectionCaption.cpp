/*
 * Draws a caption in capitals over as many lines as its width needs, up to `maxLines`. Measuring
 * and painting break the text with the same `ElidedLabel::wrappedLines` call, so the height a
 * layout grants matches the lines drawn.
 */
#include "design/SectionCaption.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QStringList>

namespace parlane {

SectionCaption::SectionCaption(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_displayed(QLocale().toUpper(text)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The spoken name keeps the case given; only the drawn text is in capitals.
    setAccessibleName(text);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QFont SectionCaption::captionFont() {
    QFont font = DesignTokens::font(FontRole::micro);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

// Asks for the whole text on one line; `heightForWidth` covers narrower widths.
QSize SectionCaption::sizeHint() const {
    const QFontMetrics metrics(captionFont());
    return QSize(metrics.horizontalAdvance(m_displayed), metrics.height());
}

QSize SectionCaption::minimumSizeHint() const {
    // A width of zero lets a narrow panel shrink the caption below its text.
    return QSize(0, QFontMetrics(captionFont()).height());
}

int SectionCaption::heightForWidth(int width) const {
    // Font, width and line limit must stay those of `paintEvent`, or lines would be cut off or
    // leave a gap. Two lines of 12 pixels give 24, painted at 0 and 12.
    const QStringList lines = ElidedLabel::wrappedLines(m_displayed, captionFont(), width, maxLines);
    return int(lines.size()) * QFontMetrics(captionFont()).height();
}

void SectionCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont font = captionFont();
    painter.setFont(font);
    painter.setPen(DesignTokens::shared().color(ColorRole::muted));
    const int line = QFontMetrics(font).height();
    int y = 0;
    for (const QString& shown : ElidedLabel::wrappedLines(m_displayed, font, width(), maxLines)) {
        painter.drawText(QRect(0, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter, shown);
        y += line;
    }
}

} // namespace parlane
