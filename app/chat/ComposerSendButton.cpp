/*
 * Draws one round button with two faces, send and stop, and keeps its name, tooltip and enabled
 * state in step with the mode. The setters store their value and call refresh(), which applies the
 * new behaviour at once. Only the picture lags: setMode() animates stopPresence from 0 (send) to 1
 * (stop) or back, and paintEvent() blends both faces from that value.
 */
#include "chat/ComposerSendButton.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/Motion.h"
#include "design/PlainText.h"
#include "services/AppShortcuts.h"

#include <QPainter>

namespace parlane {

ComposerSendButton::ComposerSendButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    refresh();
}

void ComposerSendButton::setMode(Mode mode) {
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    // The string must match the Q_PROPERTY declared in the header, as the animation reaches
    // setStopPresence() through it.
    Motion::animate(this, "stopPresence", mode == Mode::stop ? 1.0 : 0.0, fadeQuick);
    refresh();
}

void ComposerSendButton::setCanSend(bool canSend) {
    if (canSend == m_canSend) {
        return;
    }
    m_canSend = canSend;
    refresh();
}

void ComposerSendButton::setSendWithReturn(bool on) {
    m_sendWithReturn = on;
    refresh();
}

// Called for the steps of the fade, so it only repaints and leaves name, tooltip and enabled state
// alone.
void ComposerSendButton::setStopPresence(qreal presence) {
    m_stopPresence = presence;
    update();
}

QString ComposerSendButton::sendToolTip(bool sendWithReturn) {
    if (sendWithReturn) {
        return QStringLiteral("Envoyer (%1) · %2 nouvelle ligne")
            .arg(AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::send)),
                 AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::newLine)));
    }
    return QStringLiteral("Envoyer (%1)")
        .arg(AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::sendAlternate)));
}

QString ComposerSendButton::stopToolTip() {
    return QStringLiteral("Arrêter la génération (%1)")
        .arg(AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::stop)));
}

void ComposerSendButton::refresh() {
    const bool stopping = m_mode == Mode::stop;
    // The object name follows the mode, so a lookup by name finds "send" or "stop" but not both.
    setObjectName(stopping ? QStringLiteral("stop") : QStringLiteral("send"));
    PlainText::setToolTip(this, stopping ? stopToolTip() : sendToolTip(m_sendWithReturn));
    setAccessibleName(stopping ? QStringLiteral("Arrêter la génération")
                               : QStringLiteral("Envoyer le message"));
    // Stopping ignores m_canSend: an empty draft must not block ending a turn.
    setEnabled(stopping || m_canSend);
    update();
}

void ComposerSendButton::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown()) {
        painter.setOpacity(0.75);
    }
    // Kept so that the press dimming and the fade multiply: pressed at presence 0.5, a face is
    // drawn at 0.75 × 0.5 = 0.375.
    const qreal base = painter.opacity();

    // The send face, fading out as the stop face comes in (each scaling from 0.8).
    auto face = [&](qreal presence, QColor fill, QColor glyph, const QString& symbol, qreal symbolSide) {
        if (presence <= 0) {
            return;
        }
        painter.save();
        painter.setOpacity(base * presence);
        const qreal scale = 0.8 + 0.2 * presence;
        // Moving the centre to the origin and back makes the face shrink around its middle instead
        // of the top-left corner.
        painter.translate(circle.center());
        painter.scale(scale, scale);
        painter.translate(-circle.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
        const QRectF glyphRect(circle.center().x() - symbolSide / 2, circle.center().y() - symbolSide / 2,
                               symbolSide, symbolSide);
        IconTable::paint(painter, glyphRect, symbol, glyph);
        painter.restore();
    };
    const bool sendable = m_canSend;
    // The two presences add up to 1. At stopPresence 0.25 the send face has opacity 0.75 and scale
    // 0.95, and the stop face above it 0.25 and 0.85.
    face(1 - m_stopPresence, tokens.color(sendable ? ColorRole::accent : ColorRole::surface2),
         sendable ? QColor(Qt::white) : tokens.color(ColorRole::muted), QStringLiteral("arrow.up"), 15);
    face(m_stopPresence, tokens.color(ColorRole::text), tokens.color(ColorRole::bg),
         QStringLiteral("stop.fill"), 11);

    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // Undoes the press dimming, so the focus ring keeps its full colour while the button is
        // held down.
        painter.setOpacity(1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.drawEllipse(circle.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}

} // namespace parlane
