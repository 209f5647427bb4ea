#pragma once
// The last row of the composer's card: room on the leading side for the attach, tools and web-search
// controls, a spacer, "Reconnexion…" while a turn reconnects, the model button, room for the advanced
// and microphone controls, then the send or stop button. The composer builds it and keeps it in step
// with the chat (`showChat`); the controls report presses through the composer.
#include "streaming/GenerationPhase.h"

#include <QWidget>

class QHBoxLayout;

namespace parlane {

class CatalogStore;
class ChatViewModel;
class ComposerModelButton;
class ComposerSendButton;

class ComposerBottomBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 2;
    static constexpr int topPadding = 8;

    explicit ComposerBottomBar(const CatalogStore& store, QWidget* parent = nullptr);

    // Reads the chat's phase, settings and whether it can send.
    void showChat(const ChatViewModel& chat);
    void setSendWithReturn(bool on);

    ComposerModelButton* modelButton() const { return m_model; }
    ComposerSendButton* sendButton() const { return m_send; }
    QWidget* reconnectionLabel() const { return m_reconnecting; }
    // Where the attach, tools and web-search controls go (left to right).
    QHBoxLayout* leadingControls() const { return m_leading; }
    // Where the advanced, microphone and dictation-progress controls go (left to right).
    QHBoxLayout* trailingControls() const { return m_trailing; }

private:
    QHBoxLayout* m_leading;
    QWidget* m_reconnecting;
    ComposerModelButton* m_model;
    QHBoxLayout* m_trailing;
    ComposerSendButton* m_send;
};

} // namespace parlane
