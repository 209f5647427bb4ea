/*
 * Measures and paints one attachment card from a shared set of constants and fonts. sizeHint()
 * asks for the natural width up to a cap, and paintEvent() lays the same parts out in the size
 * really given, shortening whatever no longer fits. A change to a font, padding or gap has to
 * reach both, or the text is cut or badly centred.
 */
#include "chat/FileCard.h"

#include "chat/AttachmentStrip.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TextElision.h"
#include "text/FileSymbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr int cardPaddingX = 10;
constexpr int cardPaddingY = 7;
constexpr int cardSpacing = 8;
constexpr int cardSymbolSide = 20;
constexpr int cardLineSpacing = 1;
constexpr qreal cardRadius = 10;

// Used for measuring and for drawing alike; the medium weight changes the advance widths, so
// measuring with the plain label font would give a wrong card width.
QFont cardNameFont() {
    QFont font = DesignTokens::font(FontRole::label);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

FileCard::FileCard(const MessagePart::File& file, QWidget* parent)
    : QAbstractButton(parent)
    , m_file(file) {
    setObjectName(QStringLiteral("attachment-file-card"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    PlainText::setToolTip(this, QStringLiteral("Ouvrir ") + file.name);
    setAccessibleName(QStringLiteral("Pièce jointe ") + file.name);
}

QSize FileCard::sizeHint() const {
    const QFontMetricsF name(cardNameFont());
    const QFontMetricsF detail(DesignTokens::font(FontRole::caption2));
    // The wider of the two lines decides the width, since both start at the same x.
    const qreal textWidth =
        std::max(name.horizontalAdvance(m_file.name),
                 detail.horizontalAdvance(AttachmentStrip::detailLine(m_file.size, m_file.pages)));
    // Everything but the text takes 2 * 10 + 20 + 8 = 48 px, so a card at the 240 px cap has 192
    // px left for its text.
    const int width = int(std::ceil(2 * cardPaddingX + cardSymbolSide + cardSpacing + textWidth));
    // Room for the detail line is reserved even when that line is empty. With line heights of 16
    // and 13, the content is 16 + 1 + 13 = 30 px, more than the symbol's 20, and the card is 30 +
    // 14 = 44 px high.
    const int height =
        int(std::ceil(std::max<qreal>(cardSymbolSide, name.height() + cardLineSpacing + detail.height()))) +
        2 * cardPaddingY;
    return QSize(std::min(width, maximumWidth), height);
}

void FileCard::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the whole card dims while pressed.
    if (isDown()) {
        painter.setOpacity(0.7);
    }
    QPainterPath shape;
    // The half-pixel inset keeps the 1 px border inside the widget instead of clipping its outer
    // half.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    painter.fillPath(shape, tokens.color(ColorRole::surface));
    painter.setPen(QPen(tokens.color(ColorRole::border), 1));
    painter.drawPath(shape);

    const qreal middle = height() / 2.0;
    IconTable::paint(painter,
                     QRectF(cardPaddingX, middle - cardSymbolSide / 2.0, cardSymbolSide, cardSymbolSide),
                     attachmentSymbol(m_file.name), tokens.color(ColorRole::text2));
    const qreal textX = cardPaddingX + cardSymbolSide + cardSpacing;
    // Clamped because a card narrower than 48 px would otherwise give a negative width.
    const qreal textWidth = std::max<qreal>(0, width() - cardPaddingX - textX);
    const QFontMetricsF nameMetrics(cardNameFont());
    const QFont& detailFont = DesignTokens::font(FontRole::caption2);
    const QFontMetricsF detailMetrics(detailFont);
    const QString detail = AttachmentStrip::detailLine(m_file.size, m_file.pages);
    // Without a detail line only the name counts, which centres it vertically by itself.
    const qreal textHeight =
        nameMetrics.height() + (detail.isEmpty() ? 0 : cardLineSpacing + detailMetrics.height());
    const qreal top = middle - textHeight / 2;
    painter.setFont(cardNameFont());
    painter.setPen(tokens.color(ColorRole::text));
    // Cutting in the middle keeps the end of the name, and so its extension, in view.
    painter.drawText(QRectF(textX, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedText(m_file.name, nameMetrics, textWidth, Qt::ElideMiddle));
    if (!detail.isEmpty()) {
        painter.setFont(detailFont);
        painter.setPen(tokens.color(ColorRole::text2));
        painter.drawText(
            QRectF(textX, top + nameMetrics.height() + cardLineSpacing, textWidth, detailMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, elidedText(detail, detailMetrics, textWidth));
    }
}

} // namespace parlane
