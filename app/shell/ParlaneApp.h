#pragma once
// The application entry: reads the launch options, hands the launch to an instance already running
// (single instance per user, data directory and server), builds the one AppEnvironment, the windows'
// delegate, the tray menu, and runs the launch routine once per process.
#include "shell/MainWindow.h"
#include "shell/TrayMenu.h"
#include <QObject>

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QSettings;

namespace parlane {

class AppDelegate;
class AppEnvironment;
class AppearanceBinding;
class ChatViewModel;
struct LaunchOptions;
class SettingsView;
class SingleInstance;
class SystemAppearance;
class WindowCommandBus;

class ParlaneApp : public QObject {
    Q_OBJECT
public:
    // How long "-ParlaneAutoSignIn" waits after the restore before starting the passkey sign-in.
    static constexpr int autoSignInDelayMs = 1500;

    ParlaneApp();
    ~ParlaneApp() override;

    // The whole run: returns the process's exit status. A QApplication must exist.
    int run(const QStringList& arguments);

    // The launch routine: once per process and never in a run hosted by tests; restores the session,
    // then, signed in, starts live sync and loads the catalogue (unless a window already did) and,
    // when still signed out and launched with "-ParlaneAutoSignIn", starts the passkey sign-in
    // after a short wait. `done` runs when the routine is over (tests).
    static void bootstrap(AppEnvironment& environment, const QStringList& arguments,
                          std::function<void()> done = {});

    // Each time the application becomes active, once for the application however many windows are
    // open: the session's validation, then a catch-up or a start of live sync
    // (AppEnvironment::applicationBecameActive). Bound to `context`.
    static QMetaObject::Connection followActivation(AppEnvironment& environment, QObject* context);

    // The key that separates instances: the data directory and the server.
    static QString instanceKey(const LaunchOptions& options);

    // What the tray menu reads from the environment: the session, and the conversation list for its
    // recent conversations. The actions are the windows' and are left empty.
    static TrayMenu::Sources traySources(AppEnvironment& environment);
    // Keeps the tray menu up with the environment while it lives: the conversation list and the session
    // (an open menu shows their changes at once) and the chats writing answers (the activity indicator).
    static void bindTray(TrayMenu& tray, AppEnvironment& environment);

    // What builds each window's sidebar column (a SidebarView); `services` outlives the windows.
    static std::function<QWidget*(WindowModel&, QWidget*)> sidebarHook(MainWindow::Services& services);
    // What builds each window's chat screen (a ChatScreen), started at once: a new chat takes the
    // window's pending composer text, and every screen the files waiting for it.
    static std::function<QWidget*(ChatViewModel&, MainWindow&, QWidget*)>
    chatScreenHook(MainWindow::Services& services);
    // What puts the command palette over each window's split view.
    static std::function<void(MainWindow&, QWidget*)> paletteHook(MainWindow::Services& services);
    // Registers the library sections' screens with the library host, over `environment`'s services.
    static void installLibraryScreens(AppEnvironment& environment);
    // The windows' state file ("windows.ini") in `folder`, readable by the owner alone.
    static std::unique_ptr<QSettings> openWindowState(const QString& folder);
    // Where Qt keeps the state of its own widgets from now on, for the whole process: the file
    // dialog writes its last folder and history to "QtProject.conf" among the user's settings. A run
    // that keeps nothing puts it in its own folder, deleted with it.
    static void keepQtStateIn(const QString& folder);

    // The settings window (made on first use, hidden when closed) on the environment's tab, in front.
    SettingsView& openSettings();

private:
    void installTray();
    void followTrayPreference();

    std::unique_ptr<AppEnvironment> m_environment;
    std::unique_ptr<SystemAppearance> m_systemAppearance;
    std::unique_ptr<AppearanceBinding> m_appearance;
    QTemporaryDir m_scratch;
    std::unique_ptr<QSettings> m_windowState;
    std::unique_ptr<MainWindow::Services> m_services;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<SettingsView> m_settings;
    std::unique_ptr<TrayMenu> m_tray;
    std::unique_ptr<SingleInstance> m_instance;
};

} // namespace parlane
