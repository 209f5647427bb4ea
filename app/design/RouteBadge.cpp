/*
 * Shows a route as a small outlined capsule, either as a widget or painted straight into another
 * view through the static functions. The widget keeps only its route and hands sizing and drawing
 * to `sizeFor` and `paint`, so both uses look the same. `isShown` gates visibility, size and
 * painting alike. Finished badges live in Qt's global pixmap cache, and a change of the design
 * tokens triggers a repaint that looks up the new colours.
 */
#include "design/RouteBadge.h"

#include "design/DesignTokens.h"
#include "design/PlainText.h"
#include "design/StaticTextCache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal kRouteBadgePaddingX = 5;
constexpr qreal kRouteBadgePaddingY = 1.5;

} // namespace

RouteBadge::RouteBadge(const QString& route, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRoute(route);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

// Visibility, spoken name and tooltip all follow the route, so a switch to the direct route also
// clears the texts left by the previous one. The geometry is announced because the width depends
// on the text.
void RouteBadge::setRoute(const QString& route) {
    m_route = route;
    setVisible(isShown(route));
    setAccessibleName(isShown(route) ? accessibilityLabel(route) : QString());
    PlainText::setToolTip(this, isShown(route) ? toolTipText(route) : QString());
    updateGeometry();
    update();
}

bool RouteBadge::isShown(const QString& route) {
    return route != u"direct";
}

QString RouteBadge::text(const QString& route) {
    return route.toUpper();
}

QString RouteBadge::accessibilityLabel(const QString& route) {
    if (route == u"local") {
        return QStringLiteral("inférence locale Orchane");
    }
    if (route == u"openrouter") {
        return QStringLiteral("via OpenRouter");
    }
    return QStringLiteral("route ") + route;
}

QString RouteBadge::toolTipText(const QString& route) {
    if (route == u"local") {
        return QStringLiteral("Requête exécutée par Orchane AI, ton service d'inférence local (0 $)");
    }
    if (route == u"openrouter") {
        return QStringLiteral("Requête exécutée par OpenRouter");
    }
    return QStringLiteral("Route ") + route;
}

QFont RouteBadge::font() {
    static const QFont badgeFont = [] {
        QFont built = DesignTokens::uiFont(9, QFont::DemiBold);
        built.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        return built;
    }();
    return badgeFont;
}

QSizeF RouteBadge::sizeFor(const QString& route) {
    if (!isShown(route)) {
        return {};
    }
    // Measured once and kept, which holds because `font()` returns the same font each time.
    static const qreal lineHeight = QFontMetricsF(font()).height();
    // Rounded up so that the text is not squeezed: a text 30.2 wide with 5 of padding on each side
    // needs 40.2 and gets 41. The whole numbers also let `sizeHint` convert the size without loss.
    return QSizeF(std::ceil(StaticTextCache::size(text(route), font()).width() + 2 * kRouteBadgePaddingX),
                  std::ceil(lineHeight + 2 * kRouteBadgePaddingY));
}

void RouteBadge::paint(QPainter& painter, const QRectF& rect, const QString& route) {
    if (!isShown(route)) {
        return;
    }
    // Badges repaint with every chip of a list: each look is drawn once and kept as a pixmap.
    const DesignTokens& tokens = DesignTokens::shared();
    const QColor outline = tokens.color(ColorRole::border);
    const QColor label = tokens.color(ColorRole::muted);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSizeF size = rect.size();
    // The key names everything that varies in the picture: route, size, both colours and pixel
    // ratio. Anything new that changes the drawing must be added here, or an old pixmap would be
    // shown for it.
    const QString key = QStringLiteral("parlane-route:%1:%2x%3:%4:%5:%6")
                            .arg(route)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(outline.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(label.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(ratio);
    QPixmap badge;
    if (!QPixmapCache::find(key, &badge)) {
        // Sized in device pixels: a 60 by 14 badge at ratio 2 gets 120 by 28. Setting the ratio on
        // the image then lets the drawing below use logical coordinates.
        QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new image has undefined contents, so it must be cleared before the first stroke.
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        // The outline lies inside the frame: the capsule is inset by half the line.
        const QRectF frame(QPointF(), size);
        const QRectF capsule = frame.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        // A radius of half the height turns the short sides into half circles.
        path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        imagePainter.strokePath(path, QPen(outline, 1));
        imagePainter.setPen(label);
        StaticTextCache::draw(imagePainter, frame, text(route), font(), Qt::AlignHCenter);
        // The painter has to let go of the image before it is moved into the pixmap.
        imagePainter.end();
        badge = QPixmap::fromImage(std::move(image));
        badge.setDevicePixelRatio(ratio);
        QPixmapCache::insert(key, badge);
    }
    painter.drawPixmap(rect.topLeft(), badge);
}

QSize RouteBadge::sizeHint() const {
    return sizeFor(m_route).toSize();
}

void RouteBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_route);
}

} // namespace parlane
