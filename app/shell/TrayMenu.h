#pragma once
// The tray icon's menu: a header (the brand mark, "Parlane" and, while an answer is being written in
// any chat, an activity indicator), new conversation, quick chat, the six most recent conversations
// while signed in, settings and quit. Where the desktop draws the menu itself (a StatusNotifierItem
// over D-Bus shows only the entries' texts and icons), the header says "Parlane · réponse en cours"
// beside a still activity ring while an answer is being written, and "Parlane" beside the brand mark
// otherwise. The menu is rebuilt each time it opens, and again while it is
// open when the conversation list changes, so a list that arrives late shows at once. The icon is
// shown only where the desktop has a tray.
#include "models/Conversation.h"

#include <QList>
#include <QObject>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;
class QWidgetAction;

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
        // Whether the desktop has a tray; QSystemTrayIcon's answer when absent.
        std::function<bool()> trayAvailable;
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
    // The conversation list or the session changed: an open menu shows it now.
    void conversationsChanged();
    // Whether any chat is writing an answer: the header's activity indicator, and its text and icon.
    void setStreaming(bool streaming);
    static QString headerText(bool streaming);
    bool isStreaming() const { return m_streaming; }
    // The header (brand mark, name, activity indicator), the menu's first entry.
    QWidget* header() const;
    QWidgetAction* headerAction() const { return m_header; }

private:
    void opened();
    void addRecent(const QList<Conversation>& conversations);

    Sources m_sources;
    QMenu* m_menu = nullptr;
    QSystemTrayIcon* m_icon = nullptr;
    // Kept across rebuilds (clear() leaves what the menu does not own).
    QWidgetAction* m_header = nullptr;
    QWidget* m_activity = nullptr;
    bool m_streaming = false;
};

} // namespace parlane
