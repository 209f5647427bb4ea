/*
 * Draws a capsule button from a title, an optional count badge and a chevron, and opens a popover
 * when clicked. The popover pointer is itself the open state: setOpen creates the frame, and the
 * frame's closed signal clears the pointer, so closing by the chip or by the frame ends in the
 * same handler. sizeHint and paintEvent add up the same widths in the same order and have to be
 * changed together.
 */
#include "catalog/FilterChip.h"

#include "catalog/PopoverFrame.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/StaticTextCache.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal kBadgeInset = 4;
constexpr qreal kChevron = 8;

// Built on the first call and then kept, so measuring and drawing the badge use the same font.
const QFont& badgeFont() {
    static const QFont font = DesignTokens::uiFont(10, QFont::Bold);
    return font;
}

QString badgeText(int count) {
    return QString::number(count);
}

} // namespace

FilterChip::FilterChip(const QString& title, Content content, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_content(std::move(content)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches the chip but a click does not give it the focus, so clicking alone does not
    // bring up the ring drawn in paintEvent.
    setFocusPolicy(Qt::TabFocus);
    refreshAccessibleName();
    connect(this, &QAbstractButton::clicked, this, [this] { setOpen(!isOpen()); });
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

// With the title "Prix", a count of 1 gives "Prix, 1 actif" and 3 gives "Prix, 3 actifs".
QString FilterChip::accessibleText(const QString& title, int count) {
    if (count <= 0) {
        return title;
    }
    return title + QStringLiteral(", ") + QString::number(count) + QStringLiteral(" actif") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

// The accessible name is a stored copy, so the title and count setters renew it. setShowsCount
// need not: the name gives the count even while the badge is hidden.
void FilterChip::refreshAccessibleName() {
    setAccessibleName(accessibleText(m_title, m_count));
}

void FilterChip::setTitle(const QString& title) {
    if (m_title != title) {
        m_title = title;
        refreshAccessibleName();
        updateGeometry();
        update();
    }
}

void FilterChip::setCount(int count) {
    if (m_count != count) {
        m_count = count;
        refreshAccessibleName();
        // The size policy is fixed, so the layout has to ask for sizeHint again when the badge
        // appears, goes or gains a digit.
        updateGeometry();
        update();
    }
}

void FilterChip::setShowsCount(bool shows) {
    if (m_showsCount != shows) {
        m_showsCount = shows;
        updateGeometry();
        update();
    }
}

void FilterChip::setOpen(bool open) {
    if (open == isOpen()) {
        return;
    }
    if (!open) {
        // openChanged(false) is left to the closed handler below, so it is emitted there and not a
        // second time here.
        m_popover->close();
        return;
    }
    // The content function runs on each opening; without one the popover gets an empty widget.
    m_popover = new PopoverFrame(this, m_content ? m_content() : new QWidget);
    connect(m_popover, &PopoverFrame::closed, this, [this] {
        // Cleared before the signal, so that listeners already see isOpen() as false.
        m_popover = nullptr;
        emit openChanged(false);
    });
    m_popover->open();
    emit openChanged(true);
}

QSize FilterChip::sizeHint() const {
    const QSizeF title = StaticTextCache::size(m_title, DesignTokens::font(FontRole::label));
    qreal width = 2 * ChipStyle::paddingX + title.width() + spacing + kChevron;
    if (showsBadge()) {
        // For digits 7 pixels wide the badge adds 4 + 7 + 2 × 4 = 19 pixels. The sum is rounded up
        // below so that fractional widths are not cut off.
        width += spacing + FigureText::width(badgeText(m_count), badgeFont()) + 2 * kBadgeInset;
    }
    return QSize(int(std::ceil(width)), int(std::ceil(title.height())) + 2 * ChipStyle::paddingY);
}

void FilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ChipStyle style{isSelected(), false};
    const QColor labelColor = style.paintCapsule(painter, QRectF(rect()), isDown());
    const QFont& font = DesignTokens::font(FontRole::label);
    const QRectF content = QRectF(rect()).adjusted(ChipStyle::paddingX, 0, -ChipStyle::paddingX, 0);
    const qreal centreY = content.center().y();
    painter.setPen(labelColor);
    const QSizeF title = StaticTextCache::size(m_title, font);
    // The box is a pixel wider than the title, but x starts from the title's own width, so the
    // spare pixel shifts nothing after it.
    StaticTextCache::draw(painter, QRectF(content.left(), content.top(), title.width() + 1, content.height()),
                          m_title, font);
    qreal x = content.left() + title.width() + spacing;
    if (showsBadge()) {
        const QString digits = badgeText(m_count);
        const QSizeF digitsSize = FigureText::size(digits, badgeFont());
        const QRectF badge(x, centreY - digitsSize.height() / 2, digitsSize.width() + 2 * kBadgeInset,
                           digitsSize.height());
        QColor fill = DesignTokens::shared().color(ColorRole::accent);
        fill.setAlphaF(0.18f);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.fillPath(capsule, fill);
        painter.setPen(labelColor);
        FigureText::draw(painter, badge, digits, badgeFont(), Qt::AlignHCenter);
        x = badge.right() + spacing;
    }
    QColor chevron = labelColor;
    // The chevron's opacity is scaled, not set, so it stays fainter than a label that is itself
    // translucent: 0.5 becomes 0.35.
    chevron.setAlphaF(chevron.alphaF() * 0.7f);
    IconTable::paint(painter, QRectF(x, centreY - kChevron / 2, kChevron, kChevron),
                     QStringLiteral("chevron.down"), chevron);
    if (hasFocus()) {
        QColor ring = DesignTokens::shared().color(ColorRole::accent);
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 1.5));
        // A 1.5-pixel pen is centred on its path, so an inset of half that keeps the whole stroke
        // inside the widget.
        const QRectF bounds = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    }
}

} // namespace parlane
