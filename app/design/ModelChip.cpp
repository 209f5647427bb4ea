/*
 * Draws a model row by hand: at rest through the static paintStill(), otherwise through the
 * layered drawing in paintEvent(). setIdentity() keeps the old identity in m_previous and starts
 * m_transition, which moves m_progress on from 0; while m_previous is set, old and new parts are
 * painted over each other. idealSize(), paintStill() and paintEvent() each add up the widths of
 * mark, name, badge and notice, so a change to the layout has to be made in all three.
 */
#include "design/ModelChip.h"

#include "design/CatalogNotice.h"
#include "design/DesignTokens.h"
#include "design/MarkBreathing.h"
#include "design/ModelMark.h"
#include "design/Motion.h"
#include "design/RouteBadge.h"
#include "design/StaticTextCache.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace parlane {

namespace {

// A mark enters and leaves when its key changes: the logo, or the maker name when there is none.
QString markKey(const ModelIdentity& identity) {
    // The prefixes keep a logo key and a maker name with the same text from counting as the same
    // mark.
    return identity.logo ? QStringLiteral("logo:") + *identity.logo
                         : QStringLiteral("name:") + identity.creatorName;
}

} // namespace

ModelChip::ModelChip(const ModelIdentity& identity, const Options& options, QWidget* parent)
    : QWidget(parent)
    , m_identity(identity)
    , m_options(options)
    , m_breathing(new MarkBreathing(this))
    , m_transition(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_breathing->setBreathing(options.breathing);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
    // Emitted when the animation reaches its end, not when stop() cuts it short, so the stop() in
    // setIdentity() does not drop the m_previous just stored there.
    connect(m_transition, &QVariantAnimation::finished, this, [this] {
        m_previous.reset();
        m_progress = 1;
        update();
    });
    setAccessibleName(QStringLiteral("Modèle ") + identity.accessibilityLabel());
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ModelChip::setIdentity(const ModelIdentity& identity) {
    // Equality covers every field, so a new route under the same id also starts a transition;
    // paintEvent() then draws a mark or name whose key is unchanged at full strength.
    if (identity == m_identity) {
        return;
    }
    // Must be taken before m_identity is overwritten. If a change interrupts another, the model
    // that was coming in becomes the one leaving, and the older one is gone at once.
    m_previous = m_identity;
    m_identity = identity;
    setAccessibleName(QStringLiteral("Modèle ") + identity.accessibilityLabel());
    const Animation animation = Motion::resolve(springSmooth);
    m_transition->stop();
    m_transition->setDuration(animation.durationMs());
    m_transition->setEasingCurve(animation.easingCurve());
    // Reset before start(), which can deliver a first value before it returns; resetting
    // afterwards would overwrite it.
    m_progress = 0;
    if (isVisible()) {
        m_transition->start();
    } else {
        m_previous.reset(); // nothing to see: land at once
        m_progress = 1;
    }
    // The new name, badge or notice may need another width, so the layout is asked to measure
    // again, whether or not the change is animated.
    updateGeometry();
    update();
}

void ModelChip::setBreathing(bool on) {
    m_options.breathing = on;
    m_breathing->setBreathing(on);
}

bool ModelChip::isTransitioning() const {
    return m_previous.has_value();
}

bool ModelChip::showsRouteBadge() const {
    return m_options.showRoute && RouteBadge::isShown(m_identity.route);
}

bool ModelChip::showsCatalogNotice() const {
    return m_options.showCatalogNotice && m_identity.isCatalogOnly;
}

QSize ModelChip::idealSize(const ModelIdentity& identity, const Options& options) {
    // Laid out through the cache the name is drawn from: lists measure many chips.
    const QSizeF name = StaticTextCache::size(identity.name, options.font);
    qreal width = options.markSize + spacing + name.width();
    qreal height = std::max(options.markSize, QFontMetricsF(options.font).height());
    if (options.showRoute && RouteBadge::isShown(identity.route)) {
        const QSizeF badge = RouteBadge::sizeFor(identity.route);
        width += spacing + badge.width();
        height = std::max(height, badge.height());
    }
    if (options.showCatalogNotice && identity.isCatalogOnly) {
        const QSizeF notice = CatalogNotice::sizeFor(true, identity.route);
        width += spacing + notice.width();
        height = std::max(height, notice.height());
    }
    // With a mark of 18, a name 70.4 wide and a badge 30 wide, the width is 18 + 6 + 70.4 + 6 + 30
    // = 130.4, asked for as 131. Rounding down would leave the name too little room and elide it.
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void ModelChip::paintStill(QPainter& painter, const QRectF& rect, const ModelIdentity& identity,
                           const Options& options) {
    const qreal size = options.markSize;
    ModelMark::paint(painter, QRectF(rect.left(), rect.top() + (rect.height() - size) / 2, size, size), size,
                     identity.logo, identity.creatorName, false);
    const QSizeF badge = options.showRoute && RouteBadge::isShown(identity.route)
                             ? RouteBadge::sizeFor(identity.route)
                             : QSizeF();
    const QSizeF notice = options.showCatalogNotice && identity.isCatalogOnly
                              ? CatalogNotice::sizeFor(true, identity.route)
                              : QSizeF();
    const qreal trailing =
        (badge.isEmpty() ? 0 : spacing + badge.width()) + (notice.isEmpty() ? 0 : spacing + notice.width());
    const qreal nameLeft = rect.left() + size + spacing;
    // For a QRectF, right() is left plus width, so no pixel needs adding back. The clamp covers a
    // rect narrower than the mark, badge and notice together.
    const qreal nameRoom = std::max<qreal>(0, rect.right() - nameLeft - trailing);
    const qreal nameWidth = StaticTextCache::size(identity.name, options.font).width();
    painter.save();
    painter.setPen(DesignTokens::shared().color(ColorRole::text));
    const QString shown =
        nameWidth <= nameRoom ? identity.name : elidedText(identity.name, options.font, nameRoom);
    StaticTextCache::draw(painter, QRectF(nameLeft, rect.top(), nameRoom, rect.height()), shown,
                          options.font);
    painter.restore();
    // The badge follows the text instead of sitting at the right edge: a name 60 wide in a room of
    // 100 puts it at nameLeft + 60 + 6. A name too long for its room counts as filling it.
    qreal x = nameLeft + std::min(nameRoom, nameWidth);
    if (!badge.isEmpty()) {
        x += spacing;
        RouteBadge::paint(
            painter, QRectF(QPointF(x, rect.top() + std::round((rect.height() - badge.height()) / 2)), badge),
            identity.route);
        x += badge.width();
    }
    if (!notice.isEmpty()) {
        // The notice comes last and gets whatever width remains up to the right edge, down to
        // zero.
        CatalogNotice::paint(
            painter,
            QRectF(x + spacing, rect.top(), std::max<qreal>(0, rect.right() - x - spacing), rect.height()),
            true, identity.route);
    }
}

QSize ModelChip::sizeHint() const {
    return idealSize(m_identity, m_options);
}

QSize ModelChip::minimumSizeHint() const {
    // A layout may squeeze the chip down to its mark; the name is elided on the way, as its room
    // shrinks to zero.
    return QSize(int(std::ceil(m_options.markSize)), sizeHint().height());
}

void ModelChip::paintMark(QPainter& painter, const ModelIdentity& identity, qreal opacity,
                          qreal scale) const {
    const qreal size = m_options.markSize;
    const QRectF frame(0, (height() - size) / 2, size, size);
    painter.save();
    // The two opacities multiply, so a breathing mark keeps pulsing during a change: 0.5 from the
    // transition and 0.8 from the pulse give 0.4.
    painter.setOpacity(opacity * m_breathing->opacity());
    if (scale != 1) {
        // Moving the origin to the frame's centre and back makes the mark scale about its middle;
        // scaling alone would also pull it towards the widget's corner.
        painter.translate(frame.center());
        painter.scale(scale, scale);
        painter.translate(-frame.center());
    }
    ModelMark::paint(painter, frame, size, identity.logo, identity.creatorName, false);
    painter.restore();
}

void ModelChip::paintName(QPainter& painter, const ModelIdentity& identity, qreal opacity, qreal offsetY,
                          qreal width) const {
    const qreal left = m_options.markSize + spacing;
    painter.save();
    painter.setOpacity(opacity);
    painter.setPen(DesignTokens::shared().color(ColorRole::text));
    const QString shown = StaticTextCache::size(identity.name, m_options.font).width() <= width
                              ? identity.name
                              : elidedText(identity.name, m_options.font, width);
    StaticTextCache::draw(painter, QRectF(left, offsetY, width, height()), shown, m_options.font);
    painter.restore();
}

void ModelChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both conditions matter: a running change needs two identities drawn, and a breathing mark
    // needs an opacity that paintStill() does not take.
    if (!m_previous && m_breathing->opacity() == 1) {
        paintStill(painter, QRectF(rect()), m_identity, m_options);
        return;
    }
    const bool reduceMotion = DesignTokens::shared().reduceMotion();
    const qreal t = m_progress;

    // Room for the name: what the badge and the notice leave.
    qreal trailing = 0;
    // Badge and notice come from the new identity from the first frame and do not fade. The
    // leaving name is fitted to this same room.
    const QSizeF badge = showsRouteBadge() ? RouteBadge::sizeFor(m_identity.route) : QSizeF();
    const QSizeF notice = showsCatalogNotice() ? CatalogNotice::sizeFor(true, m_identity.route) : QSizeF();
    if (!badge.isEmpty()) {
        trailing += spacing + badge.width();
    }
    if (!notice.isEmpty()) {
        trailing += spacing + notice.width();
    }
    const qreal nameLeft = m_options.markSize + spacing;
    const qreal nameRoom = std::max<qreal>(0, width() - nameLeft - trailing);

    const bool markChanges = m_previous && markKey(*m_previous) != markKey(m_identity);
    if (markChanges) {
        // Halfway, at t = 0.5, both marks have opacity 0.5 and scale 0.8: one shrinking from 1 to
        // 0.6, the other growing from 0.6 to 1. With motion reduced they only cross-fade.
        paintMark(painter, *m_previous, 1 - t, reduceMotion ? 1 : 1 - (1 - markStartScale) * t);
        paintMark(painter, m_identity, t, reduceMotion ? 1 : markStartScale + (1 - markStartScale) * t);
    } else {
        paintMark(painter, m_identity, 1, 1);
    }
    // Compared by id, so a new name under the same id replaces the old one without a slide.
    const bool nameChanges = m_previous && m_previous->id != m_identity.id;
    if (nameChanges) {
        // At t = 0.25 the old name is at opacity 0.75 and 1.5 pixels up, the new one at 0.25 and
        // 4.5 pixels down, on its way to offset 0.
        paintName(painter, *m_previous, 1 - t, reduceMotion ? 0 : -nameSlide * t, nameRoom);
        paintName(painter, m_identity, t, reduceMotion ? 0 : nameSlide * (1 - t), nameRoom);
    } else {
        paintName(painter, m_identity, 1, 0, nameRoom);
    }

    // Measured on the new name alone, so the badge takes its final place at once while the names
    // still cross.
    qreal x = nameLeft + std::min(nameRoom, StaticTextCache::size(m_identity.name, m_options.font).width());
    if (!badge.isEmpty()) {
        x += spacing;
        RouteBadge::paint(painter, QRectF(QPointF(x, std::round((height() - badge.height()) / 2)), badge),
                          m_identity.route);
        x += badge.width();
    }
    if (!notice.isEmpty()) {
        x += spacing;
        CatalogNotice::paint(painter, QRectF(x, 0, std::max<qreal>(0, width() - x), height()), true,
                             m_identity.route);
    }
}

} // namespace parlane
