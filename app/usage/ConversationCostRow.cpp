/*
 * Draws a conversation as one wide button and leaves clicks, Space and focus to QAbstractButton.
 * The figures' box widths are computed from their texts in one place and used by the size hints,
 * the tooltip's test for a cut title and the painting. These must agree on the same seven items
 * and six gaps, or the tooltip would no longer match what is drawn. Hovering changes just a flag
 * and asks for a repaint.
 */
#include "usage/ConversationCostRow.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TextElision.h"
#include "models/Format.h"
#include "usage/ShareBar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

constexpr int conversationCostRowSymbolSize = 11;
constexpr int conversationCostRowChevronSize = 9;

// The fonts are asked of the tokens at each use instead of being kept in the row, so measuring and
// painting go through the same lookup.
const QFont& conversationCostRowTitleFont() {
    return DesignTokens::font(FontRole::body);
}

const QFont& conversationCostRowCaptionFont() {
    return DesignTokens::font(FontRole::label);
}

const QFont& costFont() {
    return DesignTokens::font(FontRole::bodyMedium);
}

// The tallest of the three fonts sets the line, rounded up so that no glyph loses a fraction of a
// pixel: heights of 16.2, 16.5 and 13.8 give 17.
int contentHeight() {
    return int(std::ceil(
        std::max({QFontMetricsF(conversationCostRowTitleFont()).height(), QFontMetricsF(costFont()).height(),
                  QFontMetricsF(conversationCostRowCaptionFont()).height()})));
}

} // namespace

// The date's text is fixed here from `now`, so a row left on screen does not age. The texts that
// depend on the conversation are worked out from the row's own copy of it.
ConversationCostRow::ConversationCostRow(const UsageReport::ByConversation& row, double fraction,
                                         const QDateTime& now, QWidget* parent)
    : QAbstractButton(parent)
    , m_row(row)
    , m_fraction(fraction)
    , m_date(dateText(row, now)) {
    setObjectName(u"usage-conversation-row"_s);
    setAccessibleName(accessibleText(row));
    setCursor(Qt::PointingHandCursor);
    // Tab can focus the row but a mouse click does not.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QString ConversationCostRow::title(const UsageReport::ByConversation& row) {
    return row.title.isEmpty() ? u"Sans titre"_s : row.title;
}

// A conversation without a last use shows a dash, so the date column is not left blank.
QString ConversationCostRow::dateText(const UsageReport::ByConversation& row, const QDateTime& now) {
    return row.lastAt ? Format::relative(*row.lastAt, now) : u"—"_s;
}

QString ConversationCostRow::accessibleText(const UsageReport::ByConversation& row) {
    return title(row) + u" : "_s + Format::cost(row.cost, 4) + u", "_s + QString::number(row.requests) +
           u" requêtes. Ouvrir la conversation"_s;
}

QString ConversationCostRow::requestsText() const {
    return QString::number(m_row.requests) + u" req."_s;
}

// Takes the width rounded up, so the box is never a fraction too narrow for its text: 61.3 pixels
// give 62, while 40 stay at the minimum of 56. The date and cost boxes follow the same rule, each
// measured with the font it is painted in.
int ConversationCostRow::requestsBoxWidth() const {
    return std::max(requestsWidth,
                    int(std::ceil(FigureText::width(requestsText(), conversationCostRowCaptionFont()))));
}

int ConversationCostRow::dateBoxWidth() const {
    return std::max(
        dateWidth, int(std::ceil(QFontMetricsF(conversationCostRowCaptionFont()).horizontalAdvance(m_date))));
}

int ConversationCostRow::costBoxWidth() const {
    return std::max(costWidth, int(std::ceil(FigureText::width(Format::cost(m_row.cost, 4), costFont()))));
}

// With each figure at its minimum width, the fixed part is 11 + 140 + 56 + 64 + 78 + 9 + 6 × 12 =
// 430. A row 700 wide then leaves 700 - 16 - 430 = 254 for the title. A row too narrow for its
// figures leaves zero, not a negative width.
qreal ConversationCostRow::titleRoom(int width) const {
    const int fixed = conversationCostRowSymbolSize + shareWidth + requestsBoxWidth() + dateBoxWidth() +
                      costBoxWidth() + conversationCostRowChevronSize + 6 * spacing;
    return std::max(0, width - 2 * paddingX - fixed);
}

// Asks for 160 pixels of title, so 430 + 160 + 16 = 606 with the figures at their minimum widths.
// The minimum hint accepts 40 and comes to 486.
QSize ConversationCostRow::sizeHint() const {
    const int fixed = conversationCostRowSymbolSize + shareWidth + requestsBoxWidth() + dateBoxWidth() +
                      costBoxWidth() + conversationCostRowChevronSize + 6 * spacing;
    return QSize(fixed + 160 + 2 * paddingX, contentHeight() + 2 * paddingY);
}

QSize ConversationCostRow::minimumSizeHint() const {
    const int fixed = conversationCostRowSymbolSize + shareWidth + requestsBoxWidth() + dateBoxWidth() +
                      costBoxWidth() + conversationCostRowChevronSize + 6 * spacing;
    return QSize(fixed + 40 + 2 * paddingX, contentHeight() + 2 * paddingY);
}

// Whether the title is cut depends on the width, so the tooltip is decided again at each resize.
// The empty string removes a tooltip set while the row was narrower.
void ConversationCostRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    const QString shown = title(m_row);
    const bool cut =
        QFontMetricsF(conversationCostRowTitleFont()).horizontalAdvance(shown) > titleRoom(width());
    PlainText::setToolTip(this, cut ? shown : QString());
}

void ConversationCostRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void ConversationCostRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

// QAbstractButton draws nothing of its own, so the hover background, the focus ring and the
// contents all come from here, in that order from back to front.
void ConversationCostRow::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (m_hover) {
        QPainterPath shape;
        shape.addRoundedRect(bounds, 6, 6);
        painter.fillPath(shape, tokens.color(ColorRole::surface2));
    }
    // The ring shows for keyboard focus only, as the platform's own buttons do.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        // The inset is half the pen's width, which keeps the whole stroke inside the widget.
        painter.drawRoundedRect(bounds.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
    const QRectF content = bounds.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    const qreal middle = content.center().y();
    const QColor muted = tokens.color(ColorRole::muted);

    // From the right: chevron, cost, date, requests, bar; the title takes what is left.
    qreal right = content.right();
    QColor chevron = muted;
    chevron.setAlphaF(m_hover ? 1.0f : 0.4f);
    IconTable::paint(painter,
                     QRectF(right - conversationCostRowChevronSize,
                            middle - conversationCostRowChevronSize / 2.0, conversationCostRowChevronSize,
                            conversationCostRowChevronSize),
                     u"chevron.right"_s, chevron);
    right -= conversationCostRowChevronSize + spacing;
    // Each call cuts a box off the right end of what remains and moves `right` past it and one
    // gap. The order of the calls is therefore the order of the columns from right to left, and
    // each box must be taken exactly once. In a row 700 wide with minimum widths, `right` goes
    // from 692 to 671 after the chevron, 581 after the cost, 505 after the date, 437 after the
    // requests and 285 after the bar.
    const auto box = [&](int width) {
        const QRectF area(right - width, content.top(), width, content.height());
        right -= width + spacing;
        return area;
    };
    painter.setPen(tokens.color(ColorRole::text));
    FigureText::draw(painter, box(costBoxWidth()), Format::cost(m_row.cost, 4), costFont(), Qt::AlignRight);
    painter.setPen(muted);
    painter.setFont(conversationCostRowCaptionFont());
    // The box is kept in a variable because its width is also needed to shorten the text.
    const QRectF date = box(dateBoxWidth());
    painter.drawText(date, Qt::AlignRight | Qt::AlignVCenter,
                     elidedText(m_date, conversationCostRowCaptionFont(), date.width()));
    const QRectF requests = box(requestsBoxWidth());
    FigureText::draw(painter, requests,
                     FigureText::elided(requestsText(), conversationCostRowCaptionFont(), requests.width()),
                     conversationCostRowCaptionFont(), Qt::AlignRight);
    ShareBar::paint(painter, box(shareWidth), m_fraction, ColorRole::accent);

    IconTable::paint(painter,
                     QRectF(content.left(), middle - conversationCostRowSymbolSize / 2.0,
                            conversationCostRowSymbolSize, conversationCostRowSymbolSize),
                     u"bubble.left"_s, muted);
    const qreal titleLeft = content.left() + conversationCostRowSymbolSize + spacing;
    // `right` now stands one gap left of the bar, so this is the same room as titleRoom gives: 285
    // - 31 = 254 in the 700 wide row.
    const qreal titleWidth = std::max<qreal>(0, right - titleLeft);
    painter.setFont(conversationCostRowTitleFont());
    painter.setPen(tokens.color(ColorRole::text));
    painter.drawText(
        QRectF(titleLeft, content.top(), titleWidth, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
        elidedText(title(m_row), conversationCostRowTitleFont(), titleWidth, Qt::ElideRight, TextCut::prose));
}

} // namespace parlane
