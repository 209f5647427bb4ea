/*
 * Lays out one message as a column: attachments on top, then the bubble or the editor that stands
 * in for it, then the bar of controls. A new input and the editing steps store their state in
 * m_input or m_editing and then call refresh(), which works out texts, visibility and enabled
 * states again from those two. Hovering takes a shorter path and touches the bar alone. The
 * attachment strip and the editor are made when first needed and placed by looking up the bubble's
 * index in the column, so the bubble stays in the layout even while hidden.
 */
#include "chat/UserMessageView.h"

#include "chat/AttachmentStrip.h"
#include "chat/CopyMessageText.h"
#include "chat/FadingBar.h"
#include "chat/MessageActions.h"
#include "chat/MessageEditor.h"
#include "chat/UserBubble.h"
#include "chat/VersionSwitcher.h"
#include "design/IconButton.h"
#include "design/WidgetVisibility.h"
#include "rendering/ContextMenuHost.h"
#include "services/AttachmentService.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace parlane {

UserMessageView::UserMessageView(qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_fontSize(fontSize)
    , m_column(new QVBoxLayout(this))
    , m_bubble(new UserBubble(fontSize, this))
    , m_bar(new FadingBar(0, this))
    , m_versions(new VersionSwitcher(m_bar))
    , m_copy(new IconButton(
          QStringLiteral("doc.on.doc"), QStringLiteral("Copier le message"), IconButton::Role::none,
          [this] { copyText(); }, m_bar))
    , m_edit(new IconButton(
          QStringLiteral("pencil"), QStringLiteral("Modifier et renvoyer"), IconButton::Role::none,
          [this] { startEditing(true); }, m_bar)) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_column->addWidget(m_bubble);
    m_bar->row()->setSpacing(6);
    m_bar->row()->addStretch(1);
    m_bar->addControl(m_versions);
    m_bar->addControl(m_copy);
    m_bar->addControl(m_edit);
    m_bar->setObjectName(QStringLiteral("user-hover-bar"));
    m_column->addWidget(m_bar);
    // The height follows from the width: in a narrower row the bubble's text wraps onto more lines
    // and the message needs to be taller.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    ContextMenuHost::install(this); // its menu opens from its texts too
}

void UserMessageView::setInput(const RowInput& input) {
    m_input = input;
    refresh();
}

void UserMessageView::setFontSize(qreal fontSize) {
    // Kept as well as passed on, because an editor made later by startEditing() takes its font
    // size from here.
    m_fontSize = fontSize;
    m_bubble->setFontSize(fontSize);
    if (m_editor != nullptr) {
        m_editor->setFontSize(fontSize);
    }
}

void UserMessageView::refresh() {
    const Message& message = m_input.message;
    const QString text = message.visibleText();
    m_bubble->setText(text);
    // A message made of attachments alone has no text, so its bubble is hidden rather than drawn
    // empty.
    setShown(m_bubble, !m_editing && !text.isEmpty());
    if (m_editor != nullptr) {
        m_editor->setBusy(m_input.isBusy);
        setShown(m_editor, m_editing);
    }
    updateAttachments();
    m_versions->setInput(message, m_input.versions, m_input.isBusy, m_input.actions.showVersion);
    // A message the server has not stored yet cannot be copied from its bar nor edited.
    const bool stored = !message.isTemporary();
    setShown(m_copy, stored);
    setShown(m_edit, stored);
    m_edit->setEnabled(!m_input.isBusy);
    updateBar();
}

// The strip exists only while at least one part is something it shows. It is given the non-text
// parts as a whole; AttachmentStrip::shows merely decides whether there is a strip.
void UserMessageView::updateAttachments() {
    QList<MessagePart> shown;
    for (const MessagePart& part : m_input.message.parts) {
        if (part.kind() != MessagePart::Kind::Text) {
            shown.append(part);
        }
    }
    if (!std::any_of(shown.cbegin(), shown.cend(), AttachmentStrip::shows)) {
        if (m_attachments != nullptr) {
            // deleteLater keeps the object alive until control is back in the event loop, while
            // clearing the pointer at once lets the next call build a new strip.
            m_attachments->deleteLater();
            m_attachments = nullptr;
        }
        return;
    }
    // Reads m_input when an attachment is opened, not when the strip is built. The strip keeps
    // this one callback through later setParts calls, and still reaches the actions of the latest
    // input.
    auto open = [this](const QString& attachmentId, const QString& fileName) {
        callDetached(m_input.actions.openAttachment, attachmentId, fileName);
    };
    if (m_attachments == nullptr) {
        m_attachments = new AttachmentStrip(AttachmentService::shared(), shown, open, this);
        // Inserting at the bubble's own index pushes the bubble down one place, which puts the
        // strip right above it.
        m_column->insertWidget(m_column->indexOf(m_bubble), m_attachments, 0, Qt::AlignRight);
    } else {
        m_attachments->setParts(shown);
    }
}

void UserMessageView::updateBar() {
    m_bar->setRaised(m_hovering || m_input.versions.size() > 1 || m_editing);
}

void UserMessageView::startEditing(bool focus) {
    if (m_editor == nullptr) {
        m_editor = new MessageEditor(m_fontSize, this);
        // One past the bubble's index, so the editor appears where the bubble was; refresh() shows
        // one of them at a time.
        m_column->insertWidget(m_column->indexOf(m_bubble) + 1, m_editor);
        connect(m_editor, &MessageEditor::cancelled, this, &UserMessageView::cancelEditing);
        connect(m_editor, &MessageEditor::sent, this, &UserMessageView::sendEdit);
    }
    m_editor->setText(m_input.message.visibleText());
    m_editing = true;
    // Shows the editor before the keyboard focus is asked for below.
    refresh();
    if (focus) {
        m_editor->textEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void UserMessageView::cancelEditing() {
    m_editing = false;
    refresh();
}

void UserMessageView::sendEdit(const QString& text) {
    // Editing ends before the action is called, so the bubble is back first. It still shows the
    // old text until setInput brings a message with the new one.
    m_editing = false;
    refresh();
    callDetached(m_input.actions.edit, m_input.message, text);
}

void UserMessageView::copyText() {
    copyMessageText(m_input.message);
}

// Copying stays possible here for a message not stored yet, unlike in the bar. Editing is greyed
// out rather than left out, and its state is fixed when the menu is built.
QMenu* UserMessageView::contextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* copy = menu->addAction(QStringLiteral("Copier"));
    connect(copy, &QAction::triggered, this, &UserMessageView::copyText);
    QAction* edit = menu->addAction(QStringLiteral("Modifier et renvoyer"));
    connect(edit, &QAction::triggered, this, [this] { startEditing(false); });
    edit->setEnabled(!m_input.isBusy && !m_input.message.isTemporary());
    return menu;
}

void UserMessageView::enterEvent(QEnterEvent* event) {
    m_hovering = true;
    updateBar();
    QWidget::enterEvent(event);
}

void UserMessageView::leaveEvent(QEvent* event) {
    m_hovering = false;
    updateBar();
    QWidget::leaveEvent(event);
}

void UserMessageView::contextMenuEvent(QContextMenuEvent* event) {
    // From anywhere in the message, its texts included (they leave the event to the message).
    QMenu* menu = contextMenu(this);
    ContextMenuHost::addSelectionItems(this, event->pos(), menu);
    // popup() returns at once, so nothing here can delete the menu afterwards; it deletes itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace parlane
