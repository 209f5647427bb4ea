/*
 * Shows and hides the palette by following one flag. A click on the veil and the palette's own
 * dismiss only clear showPalette on the window; its change signal then runs follow(), which builds
 * a palette or starts its retirement. fade() drives the opacity effect and, on closing, moves the
 * palette from m_palette to m_closing until the animation ends. place() and the event filter keep
 * the layer and the palette in step with the host's size.
 */
#include "palette/CommandPaletteOverlay.h"

#include "shell/WindowModel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace parlane {

CommandPaletteOverlay::CommandPaletteOverlay(WindowModel& window, AppEnvironment& environment,
                                             CommandPalette::Operations operations, QWidget* host)
    : QWidget(host)
    , m_window(window)
    , m_environment(environment)
    , m_operations(std::move(operations)) {
    setObjectName(QStringLiteral("palette-overlay"));
    // Replaces any dismiss the caller passed, so a palette closes through the same flag as a click
    // on the veil.
    m_operations.dismiss = [this] { m_window.setShowPalette(false); };
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(0);
    setGraphicsEffect(m_effect);
    // A child widget isn't resized with its parent, so the overlay has to watch the host's resize
    // events.
    host->installEventFilter(this);
    setGeometry(host->rect());
    hide();
    connect(&window, &WindowModel::showPaletteChanged, this, &CommandPaletteOverlay::follow);
    // The signal reports only later changes; this call picks up a flag that is already set.
    follow();
}

void CommandPaletteOverlay::follow() {
    if (m_window.showPalette()) {
        // fade(true) below stops the running fade before its end, and a stopped animation emits no
        // finished signal, so the handler that would delete this palette never runs.
        if (m_closing) {
            m_closing->deleteLater(); // still fading out from the last showing
        }
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_palette = new CommandPalette(m_window, m_environment, m_operations, this);
        setGeometry(parentWidget()->rect());
        place();
        raise();
        show();
        m_palette->show();
        fade(true);
    } else if (isVisible()) {
        fade(false);
    }
}

void CommandPaletteOverlay::fade(bool in) {
    if (m_fade) {
        m_fade->stop(); // deletes it
    }
    auto* animation = new QVariantAnimation(this);
    // Starting from the current opacity avoids a jump: reopened at 0.4, the layer goes from 0.4 to
    // 1.
    animation->setStartValue(m_effect->opacity());
    animation->setEndValue(in ? 1.0 : 0.0);
    animation->setDuration(fadeMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_effect->setOpacity(value.toReal()); });
    if (!in) {
        // Gone at once for input; only the picture fades. The palette goes with the fade.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_closing = m_palette;
        m_palette = nullptr;
        if (m_closing) {
            m_closing->setEnabled(false);
        }
        connect(animation, &QVariantAnimation::finished, this, [this] {
            if (m_closing) {
                m_closing->deleteLater();
            }
            if (!m_window.showPalette()) {
                hide();
            }
        });
    }
    m_fade = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CommandPaletteOverlay::place() {
    if (!m_palette) {
        return;
    }
    const QMargins shadow = FloatSurface::shadowMargins(true);
    // The shadow's margin is part of the palette's height, so the widget sits higher by that much:
    // with a 20 px shadow on top, y is 70 and the visible edge is at 90.
    m_palette->move((width() - m_palette->width()) / 2, topOffset - shadow.top());
}

bool CommandPaletteOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void CommandPaletteOverlay::mousePressEvent(QMouseEvent* event) {
    // Only the veil reaches here: the palette takes its own clicks.
    m_window.setShowPalette(false);
    event->accept();
}

void CommandPaletteOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor veil = Qt::black;
    veil.setAlphaF(float(veilOpacity));
    painter.fillRect(rect(), veil);
}

} // namespace parlane
