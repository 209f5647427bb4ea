#pragma once
// A window that shows conversations: the main window (no conversation id) or a conversation's own
// window. It gates its content on the session (progress while checking, the sign-in screen while
// signed out, the split view of sidebar and detail while signed in, switched with a 0.2 s fade), owns
// its WindowModel, restores its destination and geometry from the window state and saves every change,
// and acts on the window commands and the shortcuts request the bus hands it while it is the key window.
//
// One-shot requests (a link's conversation, a new conversation's text, opened files) are handed to
// exactly one window by whoever routes them (AppDelegate), never broadcast.
#include "api/ServerConfiguration.h"
#include "models/ClockTimer.h"
#include "shell/Destination.h"
#include "shell/PanelTab.h"
#include "shell/SessionStore.h"
#include "shell/WindowCommand.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QSettings;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace parlane {

class AppCommands;
class AppEnvironment;
class ChatViewModel;
class LoginView;
class ShortcutsSheet;
class WindowCommandBus;
class WindowCommandTarget;
class WindowModel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Where a navigation request asked to go.
    struct NavigationTarget {
        QString conversationId;
        std::optional<QString> messageId;
    };

    static constexpr int sidebarMinWidth = 220;
    static constexpr int sidebarIdealWidth = 270;
    static constexpr int sidebarMaxWidth = 380;
    static constexpr int phaseFadeMs = 200;
    static constexpr QSize minimumWindowSize{720, 480};
    static constexpr QSize mainDefaultSize{1120, 760};
    static constexpr QSize conversationDefaultSize{900, 720};
    // A new destination is written to the window state this long after it is chosen (at once when the
    // window closes or the application quits).
    static constexpr std::chrono::milliseconds destinationSaveDelay{1000};

    // What every window shares. The references outlive the windows.
    struct Services {
        // The root object graph: session, connectivity, preferences, toasts, one-shot requests.
        AppEnvironment& environment;
        WindowCommandBus& bus;
        // Each window's destination and geometry, under the window's state key.
        QSettings& windowState;
        // Run each time the window shows its split view (each sign-in), once the session's catalogue
        // has loaded (the entry starts live sync there).
        std::function<void()> splitShown;
        // Opens a conversation in a window of its own (raised when already open); set by the entry.
        std::function<void(const QString& conversationId)> openConversationWindow;
        // Shows or hides the quick-chat panel; set by the entry.
        std::function<void()> toggleQuickPanel;
        // Opens the settings window. While none is installed, the menus hide their settings item.
        std::function<void()> openSettings;
        // The screens of later subsystems; absent ones leave their column's placeholder.
        std::function<QWidget*(WindowModel&, QWidget* parent)> sidebar;
        // The screen of a chat destination, over the chat's view model (from the environment's
        // registry); the window keeps it while it shows the same view model.
        std::function<QWidget*(ChatViewModel& chat, MainWindow& window, QWidget* parent)> chatScreen;
        // Puts the command palette's layer over `content` (the split view), following the window's
        // showPalette; absent, the palette command only flips the flag.
        std::function<void(MainWindow& window, QWidget* content)> palette;
    };

    // `stateKey` names the window's entry in the window state ("windows/main-0",
    // "windows/conversation-conv_x"…).
    MainWindow(Services& services, std::optional<QString> conversationId, QString stateKey,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    WindowModel& model() const { return *m_model; }
    const std::optional<QString>& initialConversationId() const { return m_initialConversationId; }
    // Whether the window took back the place and size it had when it was last closed.
    bool hasRestoredGeometry() const { return m_geometryRestored; }
    const QString& stateKey() const { return m_stateKey; }
    bool showsSplitView() const;
    // The widget the detail column shows now.
    QWidget* detail() const;
    ShortcutsSheet* shortcutsSheet() const;
    // The window's menu bar and its commands; none in a run hosted by tests.
    AppCommands* commands() const { return m_commands; }

    // One-shot requests, handed to this window only (the environment's requests are taken through
    // these when this window is their target).
    void showConversation(const QString& conversationId);
    void startNewConversation(const QString& text);
    void takeFiles(const QStringList& paths);
    // What the chat screen takes: the text of a "new" link, the files opened with the application.
    std::optional<QString> takePendingComposerText();
    QStringList takePendingFiles();
    // The chat the window shows (the menus and the palette act on it); none on a library screen,
    // without a chat screen, or while signed out.
    ChatViewModel* activeChat() const;

    // The chat screen's end of the menu's export command. The window takes the command only while it
    // is the key window and hands it to the handler, which runs only while `owner` lives; a new
    // registration replaces the previous one (a new chat screen replaces the old). Without a live
    // handler, or away from a chat, the command does nothing.
    void setExportHandler(QObject* owner, std::function<void(ExportFormat)> handler);
    // The window that holds `widget`, if it is a MainWindow.
    static MainWindow* containing(const QWidget* widget);

signals:
    // The window became the active window: routers prefer the one activated last.
    void activated(parlane::MainWindow* window);
    void activeChatChanged();
    // Files wait for the chat screen (takePendingFiles).
    void filesPending();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildCheckingPage();
    QWidget* buildSplitView();
    void showPhase(SessionStore::Phase phase);
    void fadeIn();
    void restoreDestination();
    void onDestinationChanged();
    void saveDestination();
    void rebuildDetail();
    void runCommand(WindowCommand command);
    void exportConversation(ExportFormat format);
    void togglePanel(PanelTab tab);
    void showShortcuts();
    void applyPendingFiles();
    void takeRequests();
    // Brings the last navigation request's message into view when the shown chat is its conversation.
    void applyNavigationRequest();
    QWidget* buildChatScreen(ChatViewModel& chat);
    void setActiveChat(ChatViewModel* chat);
    void runSplitShown();
    void restoreGeometryState();
    void saveGeometryState();

    Services& m_services;
    std::optional<QString> m_initialConversationId;
    QString m_stateKey;
    WindowModel* m_model = nullptr;
    WindowCommandTarget* m_target = nullptr;
    AppCommands* m_commands = nullptr;

    QStackedWidget* m_root = nullptr;
    QWidget* m_checking = nullptr;
    QPointer<LoginView> m_login;
    QWidget* m_split = nullptr;
    QSplitter* m_splitter = nullptr;
    QStackedWidget* m_detailStack = nullptr;
    QPointer<QWidget> m_detail;
    QString m_detailKey;
    QPointer<ChatViewModel> m_activeChat;
    QPointer<QGraphicsOpacityEffect> m_fade;
    QPointer<ShortcutsSheet> m_shortcuts;
    QPointer<QObject> m_exportOwner;
    std::function<void(ExportFormat)> m_exportHandler;

    bool m_restored = false;
    ClockTimer m_destinationSave;
    bool m_geometryRestored = false;
    std::optional<QString> m_pendingComposerText;
    // The last request this window took; applied again each time a screen for its chat is made.
    std::optional<NavigationTarget> m_navigation;
    QStringList m_pendingFiles;
};

} // namespace parlane
