#pragma once
// One window's menu bar: "Fichier", "Édition", "Affichage", "Conversation" and "Aide", built from
// AppCommandTable; "Édition" starts with the text-editing group of TextEditCommands. Each window
// carries its own bar, so an item always concerns the window it stands in: window requests go through
// the WindowCommandBus (which hands them to the key window, this one when its menu or key is used),
// chat items act on the chat the window shows, and the rest on the application (preferences, windows,
// the quick-chat panel).
//
// Items are enabled from the session, the window's split view, its destination and its chat's phase,
// messages and detail, re-evaluated on each change, so their keys follow too; each action reads the
// window and its chat again when it runs. Items whose screen does not exist in this build (a side-panel
// tab without a panel, the settings window while no opener is installed) are hidden, not disabled.
// The submenus (recent conversations, quick models, routing) are filled each time they open.
#include "chat/TurnSettings.h"
#include "shell/AppCommandTable.h"
#include "shell/MainWindow.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;

namespace parlane {

class TextEditCommands;

class AppCommands final : public QObject {
    Q_OBJECT

public:
    // Builds `window`'s menu bar; the commands live as long as the window.
    AppCommands(MainWindow& window, MainWindow::Services& services);

    // The state the items are enabled from, as the window stands now.
    MenuContext context() const;
    QAction* action(MenuCommand command) const { return m_actions.value(command); }
    // The items of the library sections, Ctrl+Alt+1 to Ctrl+Alt+9, less the sections an item of their
    // own opens already (AppCommandTable::sectionCommand).
    const QList<QAction*>& sectionActions() const { return m_sectionActions; }
    QMenu* menu(MenuName name) const { return m_menus.value(name); }
    // The Édition menu's text-editing group, at its top.
    TextEditCommands* textEdits() const { return m_textEdits; }

    // Re-evaluates every item's enabled, checked and visible state.
    void refresh();

private:
    void build();
    QAction* addItem(QMenu* menu, MenuCommand command);
    void addSectionItems(QMenu* menu);
    void connectState();
    void followChat();
    void run(MenuCommand command);

    void newConversation();
    void fillRecentConversations();
    void fillModels();
    void fillRouting();
    void copyLastAnswer();
    void refreshConversations();
    void lensOnLastAnswer();
    void setChatSwitch(bool TurnSettings::*field, bool on);

    ChatViewModel* chat() const;
    WindowModel* windowModel() const;

    MainWindow& m_window;
    MainWindow::Services& m_services;
    QMap<MenuName, QMenu*> m_menus;
    TextEditCommands* m_textEdits = nullptr;
    QMap<MenuCommand, QAction*> m_actions;
    QList<QAction*> m_sectionActions;
    QPointer<ChatViewModel> m_followedChat;
    QList<QMetaObject::Connection> m_chatConnections;
};

} // namespace parlane
