#pragma once
// The editor that replaces the owner's bubble to edit and resend a message: the text (60 to 260 px
// tall, growing with it), "Annuler" (or Escape) and "Envoyer" (or Ctrl+Return). "Envoyer" is offered
// only for a text that is not blank and while no turn of the chat runs: an edit sent during a turn
// would be dropped by the chat, so the editor stays open with its text until the turn ends.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace parlane {

class MessageEditor : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 10;
    static constexpr qreal radius = 18;
    static constexpr int minimumTextHeight = 60;
    static constexpr int maximumTextHeight = 260;

    explicit MessageEditor(qreal fontSize, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setFontSize(qreal fontSize);
    void setBusy(bool busy);
    bool canSend() const;

    QPlainTextEdit* textEdit() const { return m_text; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* sendButton() const { return m_send; }

signals:
    void cancelled();
    // The text as typed, untrimmed.
    void sent(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateSendButton();
    void fitTextHeight();
    void applyTokens();
    void send();

    QPlainTextEdit* m_text;
    QPushButton* m_cancel;
    QPushButton* m_send;
    bool m_busy = false;
};

} // namespace parlane
