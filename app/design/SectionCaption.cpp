#include "design/SectionCaption.h"

#include "design/DesignTokens.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace parlane {

SectionCaption::SectionCaption(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_displayed(QLocale().toUpper(text)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QFont SectionCaption::captionFont() {
    QFont font = DesignTokens::font(FontRole::micro);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

QSize SectionCaption::sizeHint() const {
    const QFontMetrics metrics(captionFont());
    return QSize(metrics.horizontalAdvance(m_displayed), metrics.height());
}

QSize SectionCaption::minimumSizeHint() const {
    return QSize(0, QFontMetrics(captionFont()).height());
}

void SectionCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont font = captionFont();
    painter.setFont(font);
    painter.setPen(DesignTokens::shared().color(ColorRole::muted));
    const QString shown = QFontMetrics(font).elidedText(m_displayed, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace parlane
