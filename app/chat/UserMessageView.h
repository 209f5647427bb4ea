#pragma once
// One message of the owner, on the trailing side of the transcript: the bubble with its text (or, while
// editing, the editor that resends it), then a bar with the version switcher, "Copier le message" and
// "Modifier et renvoyer", shown while the pointer is over the message, while it has several versions or
// while editing. Messages not yet stored by the server ("tmp_" ids) offer neither button. The
// attachment strip will stand above the bubble. Main thread only.
#include "chat/RowInput.h"

#include <QWidget>

class QMenu;
class QVBoxLayout;

namespace parlane {

class AttachmentStrip;
class FadingBar;
class IconButton;
class MessageEditor;
class UserBubble;
class VersionSwitcher;

class UserMessageView : public QWidget {
    Q_OBJECT

public:
    UserMessageView(qreal fontSize, QWidget* parent = nullptr);

    // Shows `input`, keeping what the owner is doing (editing, hovering).
    void setInput(const RowInput& input);
    void setFontSize(qreal fontSize);

    bool isEditing() const { return m_editing; }
    // Opens the editor on the message's text, replacing an earlier edit; `focus` gives it the keyboard.
    void startEditing(bool focus);
    // The context menu's items; the caller owns the menu.
    QMenu* contextMenu(QWidget* parent);

    UserBubble* bubble() const { return m_bubble; }
    // The message's pictures and files, above the bubble; null when it has none.
    AttachmentStrip* attachments() const { return m_attachments; }
    MessageEditor* editor() const { return m_editor; }
    FadingBar* hoverBar() const { return m_bar; }
    VersionSwitcher* versionSwitcher() const { return m_versions; }
    IconButton* copyButton() const { return m_copy; }
    IconButton* editButton() const { return m_edit; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refresh();
    void copyText();
    void cancelEditing();
    void sendEdit(const QString& text);
    void updateBar();
    void updateAttachments();

    RowInput m_input;
    qreal m_fontSize;
    bool m_editing = false;
    bool m_hovering = false;
    QVBoxLayout* m_column;
    UserBubble* m_bubble;
    AttachmentStrip* m_attachments = nullptr;
    MessageEditor* m_editor = nullptr; // made on the first edit, then kept with its text
    FadingBar* m_bar;
    VersionSwitcher* m_versions;
    IconButton* m_copy;
    IconButton* m_edit;
};

} // namespace parlane
