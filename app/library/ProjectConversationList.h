#pragma once
// A project's conversations, one row each: symbol, title, "n messages · when", chevron. A click opens
// the conversation (also while the detail is busy).
#include "library/ProjectContentRows.h"
#include "models/Conversation.h"

#include <QDateTime>

#include <functional>

namespace parlane {

class ProjectConversationList : public ProjectContentRows {
    Q_OBJECT

public:
    explicit ProjectConversationList(QWidget* parent = nullptr);

    // `now` is the reference of the relative dates.
    void setConversations(const QList<Conversation>& conversations, const QDateTime& now);
    const QList<Conversation>& conversations() const { return m_conversations; }
    int count() const override { return int(m_conversations.size()); }

signals:
    void conversationActivated(const parlane::Conversation& conversation);

protected:
    void paintRow(QPainter& painter, const QRect& rect, int row, bool hovered) const override;
    void activate(int row) override;
    bool isActionable() const override { return true; }
    bool event(QEvent* event) override;

private:
    QList<Conversation> m_conversations;
    QStringList m_summaries;
};

} // namespace parlane
