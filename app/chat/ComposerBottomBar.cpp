/*
 * Lays the row out once, then changes the visibility and state of its controls as showChat()
 * pushes the chat's values in. The bar keeps no copy of the chat, so it shows what the last
 * showChat() call read. The leading and trailing layouts start empty and are filled through their
 * accessors.
 */
#include "chat/ComposerBottomBar.h"

#include "api/Operation.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerModelButton.h"
#include "chat/ComposerSendButton.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace parlane {

namespace {

// "Reconnexion…" with its circling arrows, muted, on one line.
class ReconnectionLabel : public QWidget {
public:
    explicit ReconnectionLabel(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("reconnecting"));
        auto* symbol = new QWidget(this);
        symbol->setFixedSize(12, 12);
        // The symbol is a plain widget; this filter paints it, which spares a subclass.
        symbol->installEventFilter(this);
        m_symbol = symbol;
        auto* text = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(11.5, QFont::Medium), this);
        text->setPlainText(QStringLiteral("Reconnexion…"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 4, 0);
        row->setSpacing(4);
        row->addWidget(symbol, 0, Qt::AlignVCenter);
        row->addWidget(text, 0, Qt::AlignVCenter);
        setAccessibleName(QStringLiteral("Reconnexion…"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_symbol && event->type() == QEvent::Paint) {
            QPainter painter(m_symbol);
            IconTable::paint(painter, QRectF(m_symbol->rect()), QStringLiteral("arrow.triangle.2.circlepath"),
                             DesignTokens::shared().color(ColorRole::muted));
            // Returning true keeps the paint event from the symbol's own handler.
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget* m_symbol = nullptr;
};

} // namespace

ComposerBottomBar::ComposerBottomBar(const CatalogStore& store, QWidget* parent)
    : QWidget(parent)
    , m_leading(new QHBoxLayout)
    , m_reconnecting(new ReconnectionLabel(this))
    , m_model(new ComposerModelButton(store, this))
    , m_trailing(new QHBoxLayout)
    , m_send(new ComposerSendButton(this)) {
    setObjectName(QStringLiteral("composer-bottom-bar"));
    for (QHBoxLayout* host : {m_leading, m_trailing}) {
        host->setContentsMargins(0, 0, 0, 0);
        host->setSpacing(spacing);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, topPadding, 0, 0);
    row->setSpacing(spacing);
    // The two inner layouts were made without a parent; addLayout() hands them to the row.
    row->addLayout(m_leading);
    row->addSpacing(6);
    // The stretch takes the free width. When the reconnection label appears, it draws its room
    // from here, so the model button stays in place while enough is left.
    row->addStretch(1);
    row->addWidget(m_reconnecting, 0, Qt::AlignVCenter);
    row->addWidget(m_model, 0, Qt::AlignVCenter);
    row->addLayout(m_trailing);
    row->addSpacing(4);
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    m_reconnecting->hide();
}

// Any phase but Idle counts as busy, Reconnecting included: the label then shows beside a stop
// button, which can still end the turn's wait. canSend is passed on in both modes.
void ComposerBottomBar::showChat(const ChatViewModel& chat) {
    const bool busy = chat.phase() != GenerationPhase::Idle;
    setShown(m_reconnecting, chat.phase() == GenerationPhase::Reconnecting);
    m_model->setSettings(chat.settings());
    m_model->setBusy(busy);
    m_send->setMode(busy ? ComposerSendButton::Mode::stop : ComposerSendButton::Mode::send);
    m_send->setCanSend(chat.canSend());
}

void ComposerBottomBar::setSendWithReturn(bool on) {
    m_send->setSendWithReturn(on);
}

} // namespace parlane
