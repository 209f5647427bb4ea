/*
 * Shows one message of the transcript as a user view or an assistant view, over a highlight that
 * can fade out. Everything arrives through setInput, which ignores an equal input, updates or
 * swaps the view, and then settles the highlight. At most one of the two views exists at a time,
 * and before the first input there is none. The highlight is a single opacity, driven directly or
 * by an animation and drawn in paintEvent.
 */
#include "chat/MessageRow.h"

#include "chat/AssistantMessageView.h"
#include "chat/UserMessageView.h"
#include "design/DesignTokens.h"
#include "design/Motion.h"
#include "rendering/TranscriptFontSizeKey.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace parlane {

MessageRow::MessageRow(const CatalogStore& catalog, ToastCenter& toasts, QWidget* parent)
    : QWidget(parent)
    , m_catalog(catalog)
    , m_toasts(toasts) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    column->setSpacing(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The highlight's colour is read while painting, so a new scheme needs a repaint only if some
    // of it is visible.
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, [this] {
        if (m_highlightOpacity > 0) {
            update();
        }
    });
}

void MessageRow::setInput(const RowInput& input) {
    if (m_input && *m_input == input) {
        return;
    }
    // Compared before m_input is overwritten below. The first input counts as a change, whatever
    // its flag.
    const bool highlightChanged = !m_input || m_input->highlighted != input.highlighted;
    if (!m_input) {
        // Read before showView, which builds the first view at this size.
        m_fontSize = transcriptFontSize(this);
    }
    m_input = input;
    ++m_buildCount;
    showView(input);
    // Text that changes while the highlight fades, as in a streamed answer, leaves the running
    // fade alone.
    if (!highlightChanged) {
        return;
    }
    // Stopping midway does not emit finished, so the handler below would not dispose of this
    // animation.
    if (m_highlightFade != nullptr) {
        m_highlightFade->stop();
        m_highlightFade->deleteLater();
        m_highlightFade = nullptr;
    }
    // Switching on jumps straight to 1, and switching off what is not visible stays at 0. Only
    // going off from a visible highlight fades.
    if (input.highlighted || m_highlightOpacity <= 0) {
        setHighlightOpacity(input.highlighted ? 1 : 0);
        return;
    }
    const Animation fade = Motion::resolve(fadeQuick);
    m_highlightFade = new QVariantAnimation(this);
    m_highlightFade->setStartValue(m_highlightOpacity);
    m_highlightFade->setEndValue(0.0);
    m_highlightFade->setDuration(fade.durationMs());
    m_highlightFade->setEasingCurve(fade.easingCurve());
    connect(m_highlightFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setHighlightOpacity(value.toReal()); });
    // The handler clears the member only if it still points to its own animation, so it cannot
    // wipe out a newer one. deleteLater is needed because the animation is still emitting its
    // signal.
    connect(m_highlightFade, &QVariantAnimation::finished, this, [this, fading = m_highlightFade] {
        if (m_highlightFade == fading) {
            m_highlightFade = nullptr;
        }
        fading->deleteLater();
    });
    m_highlightFade->start();
}

void MessageRow::setHighlightOpacity(qreal opacity) {
    if (opacity != m_highlightOpacity) {
        m_highlightOpacity = opacity;
        update();
    }
}

// Reuses the existing view as long as the message stays on the same side, which keeps that view's
// own state across updates.
void MessageRow::showView(const RowInput& input) {
    const bool isUser = input.message.role == MessageRole::User;
    if (isUser && m_user != nullptr) {
        m_user->setInput(input);
        return;
    }
    if (!isUser && m_assistant != nullptr) {
        m_assistant->setInput(input);
        return;
    }
    // First input, or the message changed sides.
    delete m_user;
    delete m_assistant;
    // Cleared before one is built, so the side no longer shown cannot be taken for a live view by
    // the tests above or by transcriptFontSizeChanged.
    m_user = nullptr;
    m_assistant = nullptr;
    QWidget* view = nullptr;
    if (isUser) {
        m_user = new UserMessageView(m_fontSize, this);
        m_user->setInput(input);
        view = m_user;
    } else {
        // The assistant view takes its input at construction, whereas the user view gets it by a
        // separate setInput.
        m_assistant = new AssistantMessageView(m_catalog, m_toasts, m_fontSize, input, this);
        view = m_assistant;
    }
    layout()->addWidget(view);
    setObjectName(isUser ? QStringLiteral("message-user") : QStringLiteral("message-assistant"));
}

// Passes a new size to the existing view without rebuilding it; an unchanged size stops here.
void MessageRow::transcriptFontSizeChanged() {
    const qreal size = transcriptFontSize(this);
    if (size == m_fontSize) {
        return;
    }
    m_fontSize = size;
    if (m_user != nullptr) {
        m_user->setFontSize(size);
    }
    if (m_assistant != nullptr) {
        m_assistant->setFontSize(size);
    }
}

void MessageRow::paintEvent(QPaintEvent*) {
    if (m_highlightOpacity <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_highlightOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), highlightRadius, highlightRadius);
    painter.fillPath(shape, DesignTokens::shared().color(ColorRole::accentSoft));
}

// A row that wraps has no single natural height: the empty hint leaves it to heightForWidth, so
// the container must ask for the height at the width it gives.
QSize MessageRow::sizeHint() const {
    return layout()->hasHeightForWidth() ? QSize(0, 0) : QWidget::sizeHint();
}

} // namespace parlane
