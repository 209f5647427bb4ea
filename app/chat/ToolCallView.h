#pragma once
// One tool call of an answer as a compact card: a header (status dot, tool symbol, name, argument
// summary, status or duration, chevron) that unfolds the arguments, the output and the error. A call
// waiting for the owner's consent carries a row with "Refuser" and "Autoriser", disabled while a turn
// runs, and shows its whole arguments for as long as it waits: consent is never asked on a summary.
// The dot of a running call breathes on the application's one pulse (`StreamingDot`); nothing else
// repaints on its own. Main thread only.
#include "chat/MessageActions.h"
#include "models/ToolCall.h"

#include <QWidget>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace parlane {

class CodeBlockView;
class TokenLabel;

class ToolCallView : public QWidget {
    Q_OBJECT

public:
    ToolCallView(const ToolCall& call, const Message& message, bool isBusy, const MessageActions& actions,
                 qreal fontSize, QWidget* parent = nullptr);
    ~ToolCallView() override;

    void setInput(const ToolCall& call, const Message& message, bool isBusy, const MessageActions& actions);
    void setFontSize(qreal fontSize);

    const ToolCall& call() const { return m_call; }
    // Unfolded by the owner, or waiting for approval.
    bool isExpanded() const;
    void toggle();
    bool isPulsing() const { return m_pulsing; }
    // The dot's opacity now: it breathes only while the call runs.
    qreal dotOpacity() const;

    QAbstractButton* header() const;
    QWidget* approvalRow() const { return m_approval; }
    QPushButton* denyButton() const { return m_deny; }
    QPushButton* allowButton() const { return m_allow; }
    CodeBlockView* argumentsView() const { return m_arguments; }
    CodeBlockView* outputView() const { return m_output; }
    TokenLabel* errorLabel() const { return m_error; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Header;

    void updateBody();
    void updatePulse();
    void decide(bool allow);

    ToolCall m_call;
    Message m_message;
    bool m_isBusy = false;
    MessageActions m_actions;
    qreal m_fontSize;
    bool m_expanded = false;
    bool m_pulsing = false;
    std::optional<ToolCall> m_bodyCall; // the call the body shows
    QVBoxLayout* m_column;
    Header* m_header;
    QWidget* m_body;
    QVBoxLayout* m_bodyColumn;
    CodeBlockView* m_arguments = nullptr;
    CodeBlockView* m_output = nullptr;
    TokenLabel* m_error = nullptr;
    QWidget* m_approval;
    QPushButton* m_deny;
    QPushButton* m_allow;
};

} // namespace parlane
