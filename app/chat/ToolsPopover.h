#pragma once
// ToolsPopover: the content of the composer's tools popover. A master switch "Outils" (tools at all for
// the next turn), a warning when the chosen model cannot call tools, then one checkbox per tool the
// server lists (its French label, its technical name, and whether the server asks the owner first),
// "Tout autoriser" once a subset is chosen, and a note while a preset decides the tools. Every control
// writes one field of the chat's settings at once; the popover follows the settings and the server's
// tool list while it is open. Main thread only.
#include "models/ToolInfo.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;

namespace parlane {

class CatalogStore;
class ChatViewModel;
class SwitchButton;
class TextButton;
class TokenLabel;

class ToolsPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 300;

    ToolsPopover(ChatViewModel& chat, CatalogStore& catalog, QWidget* parent = nullptr);

    // The warning for the chat's model and routing; empty when none shows.
    static QString modelWarning(const ChatViewModel& chat, const CatalogStore& catalog);
    // The row's second line: the name, with " · demande ton accord" when the server asks first.
    static QString technicalLine(const ToolInfo& tool);

    SwitchButton* masterSwitch() const { return m_master; }
    // One per listed tool, in the server's order.
    QList<QCheckBox*> toolBoxes() const { return m_boxes; }
    TokenLabel* warningLabel() const { return m_warning; }
    TokenLabel* emptyLabel() const { return m_empty; }
    TextButton* allowAllButton() const { return m_allowAll; }
    TokenLabel* presetNote() const { return m_presetNote; }

private:
    void rebuildRows();
    void refresh();
    void writeTool(const QString& name, bool allowed);

    QPointer<ChatViewModel> m_chat;
    CatalogStore& m_catalog;
    QList<ToolInfo> m_shownTools;
    SwitchButton* m_master = nullptr;
    QWidget* m_warningRow = nullptr;
    TokenLabel* m_warning = nullptr;
    QWidget* m_rowsHost = nullptr;
    QList<QCheckBox*> m_boxes;
    TokenLabel* m_empty = nullptr;
    TextButton* m_allowAll = nullptr;
    TokenLabel* m_presetNote = nullptr;
};

} // namespace parlane
