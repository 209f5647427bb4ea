#pragma once
// The composer's last control: the send button while the chat is idle (an arrow on an accent circle,
// muted and disabled while nothing can be sent), the stop button while a turn runs (a square on a
// text-coloured circle). The two cross-fade. Its tooltips name the keys as the shortcuts sheet does.
// It only reports the press: the composer sends or stops.
#include <QAbstractButton>

namespace parlane {

class ComposerSendButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal stopPresence READ stopPresence WRITE setStopPresence)

public:
    enum class Mode { send, stop };

    static constexpr int side = 28;

    explicit ComposerSendButton(QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Send mode: whether the draft can go (enables the button).
    bool canSend() const { return m_canSend; }
    void setCanSend(bool canSend);
    // Send mode: the tooltip names Return (with Shift+Return for a line) or the alternate send key.
    void setSendWithReturn(bool on);

    // "Envoyer (Entrée) · Maj+Entrée nouvelle ligne", or "Envoyer (Ctrl+Entrée)".
    static QString sendToolTip(bool sendWithReturn);
    // "Arrêter la génération (Ctrl+.)".
    static QString stopToolTip();

    qreal stopPresence() const { return m_stopPresence; }
    void setStopPresence(qreal presence);

    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Mode m_mode = Mode::send;
    bool m_canSend = false;
    bool m_sendWithReturn = true;
    qreal m_stopPresence = 0;
};

} // namespace parlane
