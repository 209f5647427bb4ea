#pragma once
// A run of three or more tool calls of one answer under one outlined header: its dot (accent while a
// call waits or runs, warn when one failed, else ok), "N outils", the tools called, the failures and
// the total duration. Collapsed it lists only the calls still waiting or running; unfolded, every call
// and then the reasoning written between them. Cards are kept by call id across updates, so a card
// keeps its state as the answer streams. Main thread only.
#include "chat/MessageActions.h"
#include "models/ToolCall.h"

#include <QMap>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace parlane {

class ReasoningView;
class ToolCallView;

class ToolCallGroup : public QWidget {
    Q_OBJECT

public:
    ToolCallGroup(const QList<ToolCall>& calls, const QStringList& reasoning, const Message& message,
                  bool isBusy, const MessageActions& actions, qreal fontSize, QWidget* parent = nullptr);

    void setInput(const QList<ToolCall>& calls, const QStringList& reasoning, const Message& message,
                  bool isBusy, const MessageActions& actions);
    void setFontSize(qreal fontSize);

    bool isExpanded() const { return m_expanded; }
    void toggle();

    QAbstractButton* header() const;
    // The cards shown, in order.
    QList<ToolCallView*> cards() const;
    ReasoningView* reasoningView() const { return m_reasoning; }

private:
    class Header;

    void refresh();

    QList<ToolCall> m_calls;
    QStringList m_reasoningTexts;
    Message m_message;
    bool m_isBusy = false;
    MessageActions m_actions;
    qreal m_fontSize;
    bool m_expanded = false;
    QVBoxLayout* m_column;
    Header* m_header;
    QMap<QString, ToolCallView*> m_cards;
    QList<ToolCallView*> m_shown;
    ReasoningView* m_reasoning = nullptr;
};

} // namespace parlane
