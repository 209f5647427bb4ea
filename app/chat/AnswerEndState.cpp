/*
 * Lays out a status pill, a note and a retry button in one row for an answer that ended early. The
 * owner asks isShown() first and then calls setState(), which picks the pill, the note and the
 * button from the message's status and can be called again as the message changes. The note and
 * button live as long as the widget, while the pill is replaced when the status kind changes.
 */
#include "chat/AnswerEndState.h"

#include "chat/MessageActions.h"
#include "design/DesignTokens.h"
#include "design/StatusPill.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPushButton>

#include <cmath>

namespace parlane {

namespace {

struct PillLook {
    QString text;
    ColorRole role;
    QString symbol;
};

// The default branch covers failures, and also any kind that isShown() rejects, so such a status
// must not be passed to setState() or it would read "Échec".
PillLook pillLook(MessageStatus::Kind kind) {
    switch (kind) {
    case MessageStatus::Kind::Cancelled:
        return {QStringLiteral("Arrêtée"), ColorRole::muted, QStringLiteral("stop.circle")};
    case MessageStatus::Kind::Incomplete:
        return {QStringLiteral("Incomplète"), ColorRole::warn, QStringLiteral("exclamationmark.triangle")};
    default:
        return {QStringLiteral("Échec"), ColorRole::danger, QStringLiteral("xmark.octagon")};
    }
}

} // namespace

AnswerEndState::AnswerEndState(std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
    , m_retry(std::move(retry))
    , m_detail(new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::caption2), this))
    , m_retryButton(new QPushButton(this)) {
    setObjectName(QStringLiteral("answer-end-state"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    m_detail->setWordWrap(true);
    m_detail->setObjectName(QStringLiteral("answer-end-detail"));
    // The note keeps its own width (wrapping when long), the button right after it.
    row->addWidget(m_detail, 0, Qt::AlignVCenter);
    m_retryButton->setObjectName(QStringLiteral("answer-retry"));
    m_retryButton->setFont(DesignTokens::font(FontRole::label));
    m_retryButton->setCursor(Qt::PointingHandCursor);
    // Keeps Enter in a surrounding dialog from triggering a retry through this button.
    m_retryButton->setAutoDefault(false);
    row->addWidget(m_retryButton, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(m_retryButton, &QPushButton::clicked, this, [this] { callDetached(m_retry); });
}

bool AnswerEndState::isShown(const MessageStatus& status) {
    switch (status.kind()) {
    case MessageStatus::Kind::Cancelled:
    case MessageStatus::Kind::Incomplete:
    case MessageStatus::Kind::Error:
        return true;
    default:
        return false;
    }
}

// An incomplete answer without a note yields nothing, so its label is hidden, while a failure
// falls back to a fixed sentence. A cancelled answer has no text even if the message carries an
// error.
std::optional<QString> AnswerEndState::detailText(const Message& message) {
    switch (message.status.kind()) {
    case MessageStatus::Kind::Incomplete:
        return message.error;
    case MessageStatus::Kind::Error:
        return message.error.value_or(QStringLiteral("Le fournisseur a renvoyé une erreur."));
    default:
        return std::nullopt;
    }
}

void AnswerEndState::setState(const Message& message, bool isBusy) {
    const MessageStatus::Kind kind = message.status.kind();
    showPill(kind);
    const std::optional<QString> detail = detailText(message);
    setShown(m_detail, detail.has_value());
    if (detail) {
        m_detail->setPlainText(*detail);
        // An incomplete answer's note takes two lines at most, a failure's three, selectable.
        const bool failed = kind == MessageStatus::Kind::Error;
        const int lines = failed ? 3 : 2;
        // Rounded up so the last line is not clipped: with a line spacing of 14.5, three lines
        // need 43.5 and get 44.
        m_detail->setMaximumHeight(int(std::ceil(lines * QFontMetricsF(m_detail->font()).lineSpacing())));
        m_detail->setSelectable(failed);
    }
    const bool retries = kind == MessageStatus::Kind::Incomplete || kind == MessageStatus::Kind::Error;
    setShown(m_retryButton, retries);
    m_retryButton->setText(kind == MessageStatus::Kind::Incomplete ? QStringLiteral("Reprendre")
                                                                   : QStringLiteral("Réessayer"));
    // A running turn greys the button out but leaves it visible, so the row does not jump.
    m_retryButton->setEnabled(!isBusy);
}

// m_pillKind starts empty, so the first call builds a pill. Later calls with the same kind return
// early, which spares a rebuild on each update of the message.
void AnswerEndState::showPill(MessageStatus::Kind kind) {
    if (m_pillKind == kind) {
        return;
    }
    m_pillKind = kind;
    // Deleting the old pill also takes it out of the layout, so the new one can go in at index 0,
    // before the note. The cast below relies on the row layout set in the constructor.
    delete m_pill;
    const PillLook look = pillLook(kind);
    m_pill = new StatusPill(look.text, look.role, look.symbol, this);
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, m_pill, 0, Qt::AlignVCenter);
}

} // namespace parlane
