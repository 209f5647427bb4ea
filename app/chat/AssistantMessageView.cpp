/*
 * Turns a RowInput into a column of child widgets and keeps them in step with each later input.
 * setInput stores the input first and then runs the update steps, which read it back from m_input.
 * Segments are matched with the previous list by position, so a widget lives on as long as the
 * kind at its place stays the same. The header, thinking sign, end state and action bar exist
 * throughout and are shown or hidden, while sources and follow-ups are created and discarded on
 * demand. What the user asks for leaves through the callbacks in m_input.actions.
 */
#include "chat/AssistantMessageView.h"

#include "catalog/CatalogStore.h"
#include "chat/AnswerEndState.h"
#include "chat/ArtifactCard.h"
#include "chat/AssistantActionBar.h"
#include "chat/AssistantHeader.h"
#include "chat/AttachmentStrip.h"
#include "chat/CopyMessageText.h"
#include "chat/FollowUpChips.h"
#include "chat/ReasoningView.h"
#include "chat/SegmentLayout.h"
#include "chat/SourceCards.h"
#include "chat/ToolCallGroup.h"
#include "chat/ToolCallView.h"
#include "design/DesignTokens.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "rendering/ContextMenuHost.h"
#include "rendering/MarkdownView.h"
#include "services/AttachmentService.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace parlane {

namespace {

// Takes a widget out of the view. It may be the one whose click is being handled (a follow-up that the
// host answers by refreshing the transcript at once), so it is deleted from the event loop.
void discard(QWidget* widget) {
    // Null is an ordinary argument: segments that draw nothing have no widget, and sources or
    // follow-ups may not exist yet.
    if (widget == nullptr) {
        return;
    }
    // Leaves the layout now although deletion comes later, because updateSegments counts insert
    // positions from the widgets still in its list.
    if (QWidget* parent = widget->parentWidget(); parent != nullptr && parent->layout() != nullptr) {
        parent->layout()->removeWidget(widget);
    }
    widget->hide();
    widget->deleteLater();
}

// Two segments can share a widget when they draw the same kind of thing.
bool sameKind(const AssistantSegment& a, const AssistantSegment& b) {
    // A `tools` segment has no part to compare. For the others the part kinds must match too,
    // since updateSegmentWidget reads the part by the widget's class. An image and a file both
    // draw an AttachmentStrip, yet count as different kinds, so the strip is rebuilt.
    return a.kind == b.kind && (a.kind == AssistantSegment::Kind::tools || a.part.kind() == b.part.kind());
}

} // namespace

AssistantMessageView::AssistantMessageView(const CatalogStore& catalog, ToastCenter& toasts, qreal fontSize,
                                           const RowInput& input, QWidget* parent)
    : QWidget(parent)
    , m_catalog(catalog)
    , m_input(input)
    , m_fontSize(fontSize)
    , m_column(new QVBoxLayout(this))
    , m_header(new AssistantHeader(catalog, input.message, this))
    , m_segmentBox(new QWidget(this))
    , m_segmentColumn(new SegmentLayout(m_segmentBox, spacing))
    , m_thinking(new TokenLabel(ColorRole::muted, DesignTokens::uiFont(fontSize), this))
    , m_endState(new AnswerEndState([this] { regenerate(); }, this))
    , m_actionBar(new AssistantActionBar(catalog, toasts, this)) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    m_actionBar->setFontSize(fontSize);
    m_thinking->setPlainText(QStringLiteral("…"));
    m_thinking->setAccessibleName(QStringLiteral("Le modèle réfléchit"));
    m_thinking->setObjectName(QStringLiteral("answer-thinking"));
    // This order is the order on screen. Sources are later inserted after the segment box, and
    // follow-ups are added at the end.
    for (QWidget* child : {static_cast<QWidget*>(m_header), m_segmentBox, static_cast<QWidget*>(m_thinking),
                           static_cast<QWidget*>(m_endState), static_cast<QWidget*>(m_actionBar)}) {
        m_column->addWidget(child);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    ContextMenuHost::install(this); // its menu opens from its texts too
    connect(&catalog, &CatalogStore::catalogChanged, m_header, &AssistantHeader::refreshIdentity);
    // Follow-ups depend on a catalogue setting as well as on the input, so they are worked out
    // again when settings change without a new input.
    connect(&catalog, &CatalogStore::settingsChanged, this, &AssistantMessageView::updateFollowUps);
    // Comes last because it touches every child created above.
    setInput(input);
}

bool AssistantMessageView::isStreaming() const {
    return m_input.message.status.kind() == MessageStatus::Kind::Streaming;
}

void AssistantMessageView::setInput(const RowInput& input) {
    // Must come first: isStreaming and the update steps below read m_input, not the argument.
    m_input = input;
    const Message& message = input.message;
    m_header->setMessage(message);
    updateSegments();
    updateSources();
    // Any part ends the thinking sign, even a text part that is still empty.
    setShown(m_thinking, isStreaming() && message.parts.isEmpty());
    updateEndState();
    setShown(m_actionBar, !isStreaming());
    // The hidden bar is not fed during streaming; the first input after it brings the bar fully up
    // to date.
    if (!isStreaming()) {
        m_actionBar->setInput(input);
    }
    updateFollowUps();
}

void AssistantMessageView::setFontSize(qreal fontSize) {
    if (fontSize == m_fontSize) {
        return;
    }
    m_fontSize = fontSize;
    m_thinking->setFont(DesignTokens::uiFont(fontSize));
    m_actionBar->setFontSize(fontSize);
    // Null entries fail every cast and are passed over, and so are attachment strips and artifact
    // cards, which take no font size. Widgets built later receive m_fontSize from
    // makeSegmentWidget.
    for (QWidget* widget : std::as_const(m_segmentWidgets)) {
        if (auto* markdown = qobject_cast<MarkdownView*>(widget)) {
            markdown->setFontSize(fontSize);
        } else if (auto* reasoning = qobject_cast<ReasoningView*>(widget)) {
            reasoning->setFontSize(fontSize);
        } else if (auto* group = qobject_cast<ToolCallGroup*>(widget)) {
            group->setFontSize(fontSize);
        } else if (auto* call = qobject_cast<ToolCallView*>(widget)) {
            call->setFontSize(fontSize);
        }
    }
}

QList<QWidget*> AssistantMessageView::segmentWidgets() const {
    return m_segmentWidgets;
}

// Between calls m_segments and m_segmentWidgets have the same length, and equal indexes belong
// together. If [text, reasoning] becomes [text, tools, reasoning], the text widget is updated, the
// reasoning widget at index 1 is replaced by a group, and a new reasoning widget is appended.
void AssistantMessageView::updateSegments() {
    const QList<AssistantSegment> segments = AssistantSegment::build(m_input.message.parts);
    for (qsizetype index = 0; index < segments.size(); ++index) {
        const AssistantSegment& segment = segments[index];
        if (index < m_segments.size() && sameKind(m_segments[index], segment)) {
            // A null entry stays null, because its kind has no widget here.
            if (m_segmentWidgets[index] != nullptr) {
                updateSegmentWidget(m_segmentWidgets[index], segment);
            }
            continue;
        }
        QWidget* built = makeSegmentWidget(segment);
        // m_segments is still the former list, so an index inside it means that a slot already
        // exists to be replaced; otherwise the list grows by one.
        if (index < m_segments.size()) {
            discard(m_segmentWidgets[index]);
            m_segmentWidgets[index] = built;
        } else {
            m_segmentWidgets.append(built);
        }
        if (built != nullptr) {
            // Widgets stand in segment order; segments that draw nothing here have none.
            int position = 0;
            // Layout positions skip null entries: with [A, null, B] in front, the widget for index
            // 3 goes to position 2.
            for (qsizetype before = 0; before < index; ++before) {
                position += m_segmentWidgets[before] != nullptr ? 1 : 0;
            }
            m_segmentColumn->insertWidget(position, built);
            // Markdown and reasoning widgets are built empty and a group without its reasoning, so
            // a new widget needs this update to show its content.
            updateSegmentWidget(built, segment);
        }
    }
    // Fewer segments than before: the surplus widgets at the end go, which makes both lists
    // equally long again.
    while (m_segmentWidgets.size() > segments.size()) {
        discard(m_segmentWidgets.takeLast());
    }
    // Stored only now, since the loop above had to compare against the former segments.
    m_segments = segments;
    bool anyShown = false;
    for (QWidget* widget : std::as_const(m_segmentWidgets)) {
        // isHidden asks about the widget's own state. isVisible would also be false whenever the
        // message itself is off screen, and the box would then be hidden by mistake.
        anyShown = anyShown || (widget != nullptr && !widget->isHidden());
    }
    setShown(m_segmentBox, anyShown);
}

// Returns a widget that is not yet in the layout, or null for a kind that draws nothing. Text and
// reasoning are left out here because updateSegments calls updateSegmentWidget right after
// inserting it.
QWidget* AssistantMessageView::makeSegmentWidget(const AssistantSegment& segment) {
    if (segment.kind == AssistantSegment::Kind::tools) {
        return new ToolCallGroup(segment.calls, {}, m_input.message, m_input.isBusy, m_input.actions,
                                 m_fontSize, m_segmentBox);
    }
    switch (segment.part.kind()) {
    case MessagePart::Kind::ToolCall:
        return new ToolCallView(*segment.part.as<ToolCall>(), m_input.message, m_input.isBusy,
                                m_input.actions, m_fontSize, m_segmentBox);
    case MessagePart::Kind::Text:
        return new MarkdownView(m_fontSize, m_segmentBox);
    case MessagePart::Kind::Reasoning:
        return new ReasoningView(QString(), false, m_fontSize, m_segmentBox);
    case MessagePart::Kind::Artifact:
        // The callback reads m_input.actions at the click, so a card that is reused across updates
        // still calls the latest action.
        return new ArtifactCard(
            *segment.part.as<MessagePart::ArtifactRef>(),
            [this](const QString& id) { callDetached(m_input.actions.openArtifact, id); }, m_segmentBox);
    case MessagePart::Kind::Image:
    case MessagePart::Kind::GeneratedImage:
    case MessagePart::Kind::File:
        return new AttachmentStrip(
            AttachmentService::shared(), {segment.part},
            [this](const QString& id, const QString& name) {
                callDetached(m_input.actions.openAttachment, id, name);
            },
            m_segmentBox);
    default:
        // Citations are shown as sources and unknown parts not at all.
        return nullptr;
    }
}

// The widget's class decides which data is read from the segment, and the part is dereferenced
// unchecked. Both must therefore be of the same kind, which sameKind ensures for reused widgets
// and makeSegmentWidget for new ones.
void AssistantMessageView::updateSegmentWidget(QWidget* widget, const AssistantSegment& segment) {
    if (auto* markdown = qobject_cast<MarkdownView*>(widget)) {
        const QString& text = segment.part.as<MessagePart::Text>()->text;
        markdown->setText(text);
        setShown(markdown, !text.isEmpty());
    } else if (auto* reasoning = qobject_cast<ReasoningView*>(widget)) {
        const QString& text = segment.part.as<MessagePart::Reasoning>()->text;
        reasoning->setText(text);
        // Still thinking: nothing of the answer itself has arrived.
        reasoning->setStreaming(isStreaming() && m_input.message.visibleText().isEmpty());
        // The text is set even when reasoning is switched off; only the visibility follows the
        // setting.
        setShown(reasoning, m_input.showReasoning && !text.isEmpty());
    } else if (auto* strip = qobject_cast<AttachmentStrip*>(widget)) {
        strip->setParts({segment.part});
    } else if (auto* card = qobject_cast<ArtifactCard*>(widget)) {
        card->setArtifact(*segment.part.as<MessagePart::ArtifactRef>());
    } else if (auto* group = qobject_cast<ToolCallGroup*>(widget)) {
        // A group still has its calls to show, so switched-off reasoning is withheld as an empty
        // list instead of hiding the widget.
        group->setInput(segment.calls, m_input.showReasoning ? segment.reasoning : QStringList(),
                        m_input.message, m_input.isBusy, m_input.actions);
    } else if (auto* call = qobject_cast<ToolCallView*>(widget)) {
        call->setInput(*segment.part.as<ToolCall>(), m_input.message, m_input.isBusy, m_input.actions);
    }
}

void AssistantMessageView::updateSources() {
    const QList<Citation> citations = m_input.message.citations();
    if (citations.isEmpty()) {
        discard(m_sources);
        // The widget is deleted later from the event loop; a kept pointer would dangle and be used
        // by the next update.
        m_sources = nullptr;
        return;
    }
    if (m_sources == nullptr) {
        m_sources = new SourceCards(citations, this);
        // With the header at 0 and the segment box at 1, the cards go in at 2, above the thinking
        // sign and the end state.
        m_column->insertWidget(m_column->indexOf(m_segmentBox) + 1, m_sources);
        // Shown now: a part added to a view on screen is shown from the event loop, and until then the
        // row measures as if it were not there (the sources that come with the stored answer).
        m_sources->show();
    } else {
        m_sources->setCitations(citations);
    }
}

void AssistantMessageView::updateEndState() {
    const bool shown = AnswerEndState::isShown(m_input.message.status);
    setShown(m_endState, shown);
    if (shown) {
        m_endState->setState(m_input.message, m_input.isBusy);
    }
}

void AssistantMessageView::updateFollowUps() {
    const Message& message = m_input.message;
    // followups is tested before it is dereferenced further on, so the order of these conditions
    // matters.
    const bool shown = m_input.isLast && !isStreaming() && !m_input.isBusy && message.followups &&
                       !message.followups->isEmpty() && m_catalog.followUpsEnabled();
    if (!shown) {
        discard(m_followUps);
        m_followUps = nullptr;
        return;
    }
    // Only the first maximumChips suggestions are compared, so a difference beyond that limit does
    // not rebuild the chips.
    if (m_followUps != nullptr &&
        m_followUps->suggestions() == message.followups->mid(0, FollowUpChips::maximumChips)) {
        return;
    }
    discard(m_followUps);
    m_followUps = new FollowUpChips(
        *message.followups, [this](const QString& prompt) { callDetached(m_input.actions.followUp, prompt); },
        this);
    m_column->addWidget(m_followUps);
    m_followUps->show(); // measured with the row at once, as the sources are
}

// Shared by the end state's callback and the context menu; it sends the message held at the moment
// of the call.
void AssistantMessageView::regenerate() {
    callDetached(m_input.actions.regenerate, m_input.message, std::optional<QString>());
}

QMenu* AssistantMessageView::contextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    // Whether an item is enabled is fixed when the menu is built, but its handler reads m_input
    // when triggered, so it acts on the newest input. With the view as the connection's context,
    // the handlers go when the view does.
    auto add = [&](const QString& text, bool enabled, auto handler) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // Copies are never refused, not even of an answer without text (its empty text is copied).
    add(QStringLiteral("Copier la réponse"), true, [this] { copyAnswer(m_input.message, m_fontSize); });
    add(QStringLiteral("Copier en Markdown"), true, [this] { copyMessageText(m_input.message); });
    menu->addSeparator();
    const bool idle = !m_input.isBusy;
    add(QStringLiteral("Régénérer"), idle, [this] { regenerate(); });
    add(QStringLiteral("Régénérer avec un autre modèle…"), idle,
        [this] { callDetached(m_input.actions.regenerateWithPicker, m_input.message); });
    // Unlike its neighbours this item does not depend on isBusy, only on the message itself.
    const bool examinable =
        !m_input.message.isTemporary() && m_input.message.status.kind() != MessageStatus::Kind::Streaming;
    add(QStringLiteral("Vovodavi Voru"), examinable,
        [this] { callDetached(m_input.actions.lens, m_input.message); });
    add(QStringLiteral("Lire à voix haute"), !m_input.message.visibleText().isEmpty(),
        [this] { callDetached(m_input.actions.speak, m_input.message); });
    add(QStringLiteral("Créer une branche à partir d'ici"), idle,
        [this] { callDetached(m_input.actions.fork, m_input.message); });
    return menu;
}

void AssistantMessageView::enterEvent(QEnterEvent* event) {
    // Moving onto a child sends no leave event to its parent in Qt, so the bar stays in its hover
    // state across the whole message.
    m_actionBar->setHovering(true);
    QWidget::enterEvent(event);
}

void AssistantMessageView::leaveEvent(QEvent* event) {
    m_actionBar->setHovering(false);
    QWidget::leaveEvent(event);
}

void AssistantMessageView::contextMenuEvent(QContextMenuEvent* event) {
    // From anywhere in the message, its texts included (they leave the event to the message).
    QMenu* menu = contextMenu(this);
    ContextMenuHost::addSelectionItems(this, event->pos(), menu);
    // popup returns at once, so the menu cannot be deleted here and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QSize AssistantMessageView::sizeHint() const {
    return QSize(0, 0);
}

} // namespace parlane
