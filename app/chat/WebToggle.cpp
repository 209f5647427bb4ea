#include "chat/WebToggle.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"

#include <QPainter>
#include <QPainterPath>

namespace parlane {

namespace {

constexpr int symbolSize = 12;

QFont labelFont() {
    return DesignTokens::uiFont(11.5, QFont::Medium);
}

QString labelText() {
    return QStringLiteral("Web");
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
    if (on == m_on && available == m_available) {
        return;
    }
    m_on = on;
    m_available = available;
    refresh();
}

void WebToggle::refresh() {
    setEnabled(m_available || m_on);
    setCheckable(false);
    PlainText::setToolTip(this, helpText(m_on, m_available));
    setAccessibleDescription(m_on ? QStringLiteral("activée") : QStringLiteral("désactivée"));
    updateGeometry();
    update();
}

QSize WebToggle::sizeHint() const {
    int width = 2 * paddingX + symbolSize;
    if (m_on) {
        width += spacing + QFontMetrics(labelFont()).horizontalAdvance(labelText());
    }
    return QSize(width, toggleHeight);
}

void WebToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const QColor foreground = tokens.color(m_on ? ColorRole::accent : ColorRole::text2);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    } else if (isDown()) {
        painter.setOpacity(0.7);
    }
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_on) {
        QPainterPath capsule;
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        painter.fillPath(capsule, tokens.color(ColorRole::accentSoft));
        QColor outline = tokens.color(ColorRole::accent);
        outline.setAlphaF(outline.alphaF() * 0.45);
        painter.setPen(QPen(outline, 1));
        painter.drawPath(capsule);
    }
    const qreal top = (height() - symbolSize) / 2.0;
    IconTable::paint(painter, QRectF(paddingX, top, symbolSize, symbolSize), QStringLiteral("globe"),
                     foreground);
    if (m_on) {
        painter.setFont(labelFont());
        painter.setPen(foreground);
        painter.drawText(QRectF(paddingX + symbolSize + spacing, 0, width(), height()),
                         Qt::AlignLeft | Qt::AlignVCenter, labelText());
    }
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    }
}

} // namespace parlane
