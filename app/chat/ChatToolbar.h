#pragma once
// The chat screen's toolbar group: the "Exporter" menu (Markdown, PDF, JSON of the active path, JSON
// with every version, and the copy of the whole conversation) and the "Panneau" menu (a click shows or
// hides the side panel, the menu picks its tab). The export menu is disabled while the chat has no
// loaded detail. The panel menu stays hidden until the window has a side panel to show
// (`setPanelMenuShown`). Main thread only.
//
// The chat screen mounts it over its column; the window's export command reaches it through
// `MainWindow::setExportHandler(toolbar, toolbar->exportHandler())`.
#include "chat/ChatExport.h"
#include "shell/PanelTab.h"
#include "shell/WindowCommand.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

namespace parlane {

class AppEnvironment;
class ChatViewModel;
class WindowModel;

class ChatToolbar final : public QWidget {
    Q_OBJECT

public:
    ChatToolbar(ChatViewModel& chat, WindowModel& window, AppEnvironment& environment,
                QWidget* parent = nullptr);

    // Exports the conversation in `form` through the save dialog (nothing without a detail).
    void exportAs(ExportForm form);
    // Copies the whole conversation as Markdown.
    void copyConversation();
    // What the window's export command calls: the export of the format's form.
    std::function<void(ExportFormat)> exportHandler();

    void setPanelMenuShown(bool shown);

    // The moment exports are dated with; the current time unless replaced (tests).
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    QToolButton* buildExportMenu();
    QToolButton* buildPanelMenu();
    void updateExportMenu();
    void updatePanelMenu();
    void chooseTab(PanelTab tab);

    QPointer<ChatViewModel> m_chat;
    WindowModel& m_window;
    AppEnvironment& m_environment;
    QToolButton* m_export = nullptr;
    QToolButton* m_panel = nullptr;
    std::function<QDateTime()> m_now;
};

} // namespace parlane
