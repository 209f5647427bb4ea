#pragma once
// How an answer that did not complete ended: "Arrêtée" when the owner stopped it; "Incomplète" with the
// server's note and "Reprendre" when it was cut short; "Échec" with the error and "Réessayer" when it
// failed. Both buttons run the turn again with the same model and are disabled while a turn runs.
// Complete, streaming and unknown statuses show nothing. Main thread only.
#include "models/Message.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace parlane {

class StatusPill;
class TokenLabel;

class AnswerEndState : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;

    explicit AnswerEndState(std::function<void()> retry, QWidget* parent = nullptr);

    // Whether `status` has an end state to show.
    static bool isShown(const MessageStatus& status);
    // The text beside the pill: the error, or a fixed text for a failure without one.
    static std::optional<QString> detailText(const Message& message);

    void setState(const Message& message, bool isBusy);

    StatusPill* pill() const { return m_pill; }
    TokenLabel* detail() const { return m_detail; }
    QPushButton* retryButton() const { return m_retryButton; }

private:
    void showPill(MessageStatus::Kind kind);

    std::function<void()> m_retry;
    std::optional<MessageStatus::Kind> m_pillKind;
    StatusPill* m_pill = nullptr; // remade when the status changes
    TokenLabel* m_detail;
    QPushButton* m_retryButton;
};

} // namespace parlane
