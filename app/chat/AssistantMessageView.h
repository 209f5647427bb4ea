#pragma once
// One answer of the assistant (and every message that is not the owner's): the header with the model,
// the answer's parts in order (Markdown, reasoning, tool calls alone or grouped, artifact cards; files take
// their places as segments), the source cards, "…" while the model thinks, the end state of an answer
// stopped, cut short or failed, the action bar once it has stopped streaming, and the suggested follow-ups
// under the last answer. A new input updates the parts in place: a Markdown text rebuilds only its changed
// chunks and a reasoning view keeps its state, so a streaming answer costs its last chunk. Main thread only.
#include "chat/AssistantSegment.h"
#include "chat/RowInput.h"

#include <QWidget>

class QMenu;
class QVBoxLayout;

namespace parlane {

class AnswerEndState;
class AssistantActionBar;
class AssistantHeader;
class CatalogStore;
class FollowUpChips;
class SegmentLayout;
class SourceCards;
class TokenLabel;
class ToastCenter;

class AssistantMessageView : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    AssistantMessageView(const CatalogStore& catalog, ToastCenter& toasts, qreal fontSize,
                         const RowInput& input, QWidget* parent = nullptr);

    void setInput(const RowInput& input);
    void setFontSize(qreal fontSize);
    // The context menu's items; the caller owns the menu.
    QMenu* contextMenu(QWidget* parent);

    AssistantHeader* header() const { return m_header; }
    // The widget drawn for each segment, in order; null where a segment draws nothing here.
    QList<QWidget*> segmentWidgets() const;
    const QList<AssistantSegment>& segments() const { return m_segments; }
    TokenLabel* thinkingIndicator() const { return m_thinking; }
    AnswerEndState* endState() const { return m_endState; }
    AssistantActionBar* actionBar() const { return m_actionBar; }
    FollowUpChips* followUps() const { return m_followUps; }
    SourceCards* sources() const { return m_sources; }

    // No height: a row's height depends on the width it is given (heightForWidth); a height for some
    // nominal width would lay a long answer out a second time.
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool isStreaming() const;
    void updateSegments();
    QWidget* makeSegmentWidget(const AssistantSegment& segment);
    void updateSegmentWidget(QWidget* widget, const AssistantSegment& segment);
    void updateSources();
    void updateEndState();
    void updateFollowUps();
    void regenerate();

    const CatalogStore& m_catalog;
    RowInput m_input;
    qreal m_fontSize;
    QVBoxLayout* m_column;
    AssistantHeader* m_header;
    QWidget* m_segmentBox;
    SegmentLayout* m_segmentColumn;
    QList<AssistantSegment> m_segments;
    QList<QWidget*> m_segmentWidgets;
    TokenLabel* m_thinking;
    AnswerEndState* m_endState;
    AssistantActionBar* m_actionBar;
    FollowUpChips* m_followUps = nullptr;
    SourceCards* m_sources = nullptr;
};

} // namespace parlane
