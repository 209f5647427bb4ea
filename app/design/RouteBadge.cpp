#include "design/RouteBadge.h"

#include "design/DesignTokens.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal kPaddingX = 5;
constexpr qreal kPaddingY = 1.5;

} // namespace

RouteBadge::RouteBadge(const QString& route, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRoute(route);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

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
    const QFontMetricsF metrics(font());
    return QSizeF(std::ceil(metrics.horizontalAdvance(text(route)) + 2 * kPaddingX),
                  std::ceil(metrics.height() + 2 * kPaddingY));
}

void RouteBadge::paint(QPainter& painter, const QRectF& rect, const QString& route) {
    if (!isShown(route)) {
        return;
    }
    const DesignTokens& tokens = DesignTokens::shared();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline lies inside the frame: the capsule is inset by half the line.
    const QRectF capsule = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.strokePath(outline, QPen(tokens.color(ColorRole::border), 1));
    painter.setFont(font());
    painter.setPen(tokens.color(ColorRole::muted));
    painter.drawText(rect, Qt::AlignCenter, text(route));
    painter.restore();
}

QSize RouteBadge::sizeHint() const {
    return sizeFor(m_route).toSize();
}

void RouteBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_route);
}

} // namespace parlane
