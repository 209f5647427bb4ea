#pragma once
// The application's side of the desktop: it opens and finds windows (main windows, and one window per
// conversation id, raised when asked again), takes what another launch or the desktop hands over
// (parlane: links, files, a bare relaunch that means "come forward") and gives each one-shot request
// to exactly one window: the main window that was active last. It also owns the quick-chat panel and
// the global key that toggles it.
#include "shell/DeepLink.h"
#include "shell/MainWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace parlane {

class GlobalHotKey;
class HotKeyConnection;
class QuickChatPanel;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What a launch asks to open, read from its arguments.
    struct Opened {
        QStringList links;
        QStringList files;      // absolute paths of existing regular files
        bool quickChat = false; // "--quick-chat": toggle the quick-chat panel
        bool operator==(const Opened&) const = default;
    };

    // The argument that asks a launch, or the running instance, to toggle the quick-chat panel.
    static constexpr const char* quickChatFlag = "--quick-chat";

    explicit AppDelegate(MainWindow::Services& services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The process's delegate, for code that cannot be handed it (the command palette's "Chat rapide",
    // the tray): set by the application entry, none before and after the run.
    static AppDelegate* current();
    static void setCurrent(AppDelegate* delegate);

    // The arguments of a launch that name things to open: the launch flags (and the path after
    // "-ParlaneDataDir") and the program name are left out, "--quick-chat" is kept; relative paths are made
    // absolute against `currentPath`, so another process can use them.
    static QStringList openArguments(const QStringList& processArguments, const QString& currentPath);
    // Sorts `arguments` into links ("parlane:" texts), files (file: URLs or paths of existing
    // regular files) and the quick-chat request ("--quick-chat"); anything else is dropped.
    static Opened classify(const QStringList& arguments);

    // A launch's arguments, from this process or forwarded by a later launch. Nothing to open means
    // the later launch only wants the application in front (reopen).
    void handleArguments(const QStringList& arguments);
    void open(const Opened& opened);
    // Brings a main window forward, opening one when none is visible.
    void reopen();

    // The first main window of the process comes back where the last run left its slot; every later
    // one (the tray's or a menu's new window) starts on a new conversation.
    MainWindow* openMainWindow();
    // The window of that conversation, raised when it already exists.
    MainWindow* openConversationWindow(const QString& conversationId);
    // Opens a main window when none is visible, unless the run is hosted by tests.
    void openMainWindowIfNeeded();
    bool hasVisibleMainWindow() const;
    QList<MainWindow*> windows() const;

    // Shows the quick-chat panel, made on first use, or hides it when it shows.
    void toggleQuickPanel();
    QuickChatPanel* quickPanel() const { return m_quickPanel.get(); }
    // Grabs the global key (Ctrl+Alt+Space) exactly while Preferences::quickChatHotKey is on; runs at
    // start and at each change of the preference. `connection` is what grabs it; without one (no X11
    // display) there is no global key, and "--quick-chat" is the way in.
    void setHotKeyConnection(std::shared_ptr<HotKeyConnection> connection);
    void registerHotKey();
    GlobalHotKey* hotKey() const { return m_hotKey.get(); }

    // The window that takes the next one-shot request: the environment's target (the window active
    // last) when visible, else any visible window, else a new main window.
    MainWindow* requestTarget();

private:
    void track(MainWindow* window);
    void placeNew(MainWindow* window);
    void bringForward(MainWindow* window);
    QString freeMainStateKey() const;

    MainWindow::Services& m_services;
    // Most recently activated first.
    QList<QPointer<MainWindow>> m_windows;
    bool m_openedMainWindow = false;
    std::unique_ptr<QuickChatPanel> m_quickPanel;
    std::shared_ptr<HotKeyConnection> m_hotKeyConnection;
    std::unique_ptr<GlobalHotKey> m_hotKey;
};

} // namespace parlane
