/*
 * Draws a capsule switch whose look depends on one animated number, m_onProgress, rather than
 * directly on the value it stands for. A click only emits a request; the value changes when
 * setState() is called, which updates the help and enabled state at once and then moves the
 * progress to 0 or 1. Each progress step asks for a new size and a repaint, so the width, the
 * colours and the label change together.
 */
#include "chat/WebToggle.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/Motion.h"
#include "design/PlainText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr int symbolSize = 12;

QFont labelFont() {
    return DesignTokens::uiFont(11.5, QFont::Medium);
}

QString labelText() {
    return QStringLiteral("Web");
}

// Blends each channel in a straight line, alpha included: a channel going from 0.2 to 0.6 stands
// at 0.4 when progress is 0.5.
QColor mixed(const QColor& from, const QColor& to, qreal progress) {
    const auto blend = [progress](float a, float b) { return a + (b - a) * float(progress); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

} // namespace

WebToggle::WebToggle(QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("web-toggle"));
    setAccessibleName(QStringLiteral("Recherche web"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Off is always allowed; on only where the server can search.
        if (m_on || m_available) {
            // m_on is left as it is: the switch keeps its look until setState() confirms the new
            // value.
            emit toggledByOwner(!m_on);
        }
    });
    refresh();
}

QString WebToggle::helpText(bool on, bool available) {
    if (!available) {
        return QStringLiteral(
            "Recherche web indisponible : aucune clé Tavily configurée (Réglages → Fournisseurs)");
    }
    return on ? QStringLiteral("Recherche web activée : le modèle cherche avant de répondre")
              : QStringLiteral("Activer la recherche web pour ce tour");
}

void WebToggle::setState(bool on, bool available) {
    // Repeating the current state must not start the animation again.
    if (on == m_on && available == m_available) {
        return;
    }
    m_on = on;
    m_available = available;
    refresh();
    const qreal target = on ? 1.0 : 0.0;
    const bool shown = isVisible() && window()->isVisible();
    // A toggle that is not on screen jumps to its final look, and so does one for which no
    // animation was started.
    if (!shown || Motion::animate(this, "onProgress", target, springSnappy) == nullptr) {
        setOnProgress(target);
    }
}

void WebToggle::setOnProgress(qreal progress) {
    m_onProgress = progress;
    updateGeometry();
    update();
}

void WebToggle::refresh() {
    // Disabled only when off and unavailable, since a disabled button could not be clicked to turn
    // the search off.
    setEnabled(m_available || m_on);
    setCheckable(false);
    PlainText::setToolTip(this, helpText(m_on, m_available));
    setAccessibleDescription(m_on ? QStringLiteral("activée") : QStringLiteral("désactivée"));
    updateGeometry();
    update();
}

QSize WebToggle::sizeHint() const {
    const qreal label = spacing + QFontMetrics(labelFont()).horizontalAdvance(labelText());
    // While off this gives 2 × 7 + 12 = 26, the same as toggleHeight, so the capsule is a circle
    // around the globe. A label part of 28 at progress 0.5 adds 14, making 40.
    return QSize(2 * paddingX + symbolSize + int(std::lround(label * m_onProgress)), toggleHeight);
}

void WebToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    // The stored progress is not limited to 0…1, but opacities and colour channels must be.
    // sizeHint() uses the unlimited value.
    const qreal on = std::clamp(m_onProgress, 0.0, 1.0);
    const QColor foreground = mixed(tokens.color(ColorRole::text2), tokens.color(ColorRole::accent), on);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    } else if (isDown()) {
        painter.setOpacity(0.7);
    }
    const qreal resting = painter.opacity();
    // Half a pixel inwards, so that the 1-pixel outline, centred on its path, stays inside the
    // widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (on > 0) {
        painter.setOpacity(resting * on);
        QPainterPath capsule;
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        painter.fillPath(capsule, tokens.color(ColorRole::accentSoft));
        QColor outline = tokens.color(ColorRole::accent);
        outline.setAlphaF(outline.alphaF() * 0.45);
        painter.setPen(QPen(outline, 1));
        painter.drawPath(capsule);
        painter.setOpacity(resting);
    }
    const qreal top = (height() - symbolSize) / 2.0;
    IconTable::paint(painter, QRectF(paddingX, top, symbolSize, symbolSize), QStringLiteral("globe"),
                     foreground);
    if (on > 0) {
        // "Web" grows from 90 % at its leading edge as it fades in; under reduced motion it only fades.
        const qreal scale = DesignTokens::shared().reduceMotion() ? 1.0 : 0.9 + 0.1 * on;
        const QPointF leading(paddingX + symbolSize + spacing, height() / 2.0);
        painter.save();
        painter.setOpacity(resting * on);
        // Moves the origin to the middle of the label's leading edge: scaling keeps the origin
        // fixed, so the text grows away from the globe. The text's rectangle then starts at minus
        // half the height to stay centred on it.
        painter.translate(leading);
        painter.scale(scale, scale);
        painter.setFont(labelFont());
        painter.setPen(foreground);
        painter.drawText(QRectF(0, -height() / 2.0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         labelText());
        painter.restore();
    }
    if (hasFocus()) {
        // The focus ring is drawn at full strength, whatever dimming the pressed state set above.
        painter.setOpacity(1);
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    }
}

} // namespace parlane
