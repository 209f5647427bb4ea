#pragma once
// The tray icon's menu: new conversation, quick chat, the six most recent conversations while signed
// in, settings and quit. The menu is rebuilt each time it opens, so it always shows the current list.
// The icon is shown only where the desktop has a tray.
#include "models/Conversation.h"

#include <QList>
#include <QObject>

#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace parlane {

class TrayMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int recentCount = 6;

    // What the menu reads and does; an absent action leaves its entry disabled.
    struct Sources {
        std::function<bool()> isSignedIn;
        std::function<QList<Conversation>()> conversations;
        // Runs when the menu opens while signed in with an empty list, so the recent list can fill.
        std::function<void()> refreshConversations;
        std::function<void()> newConversation;
        std::function<void()> quickChat;
        std::function<void(const QString& conversationId)> openConversation;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    explicit TrayMenu(Sources sources, QObject* parent = nullptr);
    ~TrayMenu() override;

    // Shows the icon when the desktop has a tray; says whether it is shown.
    bool showIfAvailable();
    bool isShown() const;
    void hide();

    QMenu* menu() const { return m_menu; }
    // Fills the menu from the sources; runs on every opening.
    void rebuild();

private:
    Sources m_sources;
    QMenu* m_menu = nullptr;
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace parlane
