#include "shell/ParlaneApp.h"

#include "arena/CompareScreen.h"
#include "catalog/ExplorerSheets.h"
#include "catalog/ModelsScreen.h"
#include "chat/ChatScreen.h"
#include "chat/ChatToolbar.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerView.h"
#include "constellation/ConstellationScreen.h"
#include "design/DesignTokens.h"
#include "design/SystemAppearance.h"
#include "library/FilesScreen.h"
#include "library/ImagesScreen.h"
#include "library/MemoryScreen.h"
#include "library/PresetsScreen.h"
#include "library/ProjectsScreen.h"
#include "library/PromptsScreen.h"
#include "library/ResearchScreen.h"
#include "navigation/SidebarView.h"
#include "palette/CommandPaletteOverlay.h"
#include "palette/PaletteAvailability.h"
#include "platform/PrivateFolder.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"
#include "settings/SettingsView.h"
#include "shell/AppDelegate.h"
#include "shell/AppIcon.h"
#include "shell/AppearanceBinding.h"
#include "shell/LaunchOptions.h"
#include "shell/Preferences.h"
#include "shell/SingleInstance.h"
#include "shell/TrayMenu.h"
#include "shell/WindowCommandBus.h"
#include "shell/XcbHotKeyConnection.h"
#include "usage/UsageScreen.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace parlane {

ParlaneApp::ParlaneApp() = default;

ParlaneApp::~ParlaneApp() {
    // Windows first: they read the environment until they are gone.
    m_tray.reset();
    m_settings.reset();
    m_delegate.reset();
    AppEnvironment::setShared(nullptr);
}

QString ParlaneApp::instanceKey(const LaunchOptions& options) {
    return QDir::cleanPath(options.dataDirectoryPath()) + u'|' + options.server.origin();
}

std::unique_ptr<QSettings> ParlaneApp::openWindowState(const QString& folder) {
    // The ids of open conversations are the owner's alone, like the settings file.
    const QString path = QDir(folder).filePath(QStringLiteral("windows.ini"));
    makePrivateFile(path);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void ParlaneApp::keepQtStateIn(const QString& folder) {
    // Qt's widgets read QSettings' user scope in its native format, which is an INI file here.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

int ParlaneApp::run(const QStringList& arguments) {
    LaunchOptions options = LaunchOptions::fromCurrentProcess();
    const QStringList opened = AppDelegate::openArguments(arguments, QDir::currentPath());
    const bool hostedTest = options.isHostedTest;

    if (!hostedTest) {
        // Without a private runtime folder the socket lives in the data directory's own.
        const QString fallback = QDir(options.dataDirectoryPath()).filePath(QStringLiteral("run"));
        m_instance =
            std::make_unique<SingleInstance>(SingleInstance::socketPathFor(instanceKey(options), fallback));
        // Another launch is running for this data directory and server: it takes our arguments.
        if (m_instance->forward(opened)) {
            return 0;
        }
        if (!m_instance->listen()) {
            qWarning(
                "Parlane: the single-instance socket could not be opened; links will not reach this window.");
        }
    }

    m_environment = std::make_unique<AppEnvironment>(std::move(options));
    AppEnvironment& environment = *m_environment;
    AppEnvironment::setShared(&environment);

    m_systemAppearance = std::make_unique<SystemAppearance>();
    m_systemAppearance->start();
    m_appearance = std::make_unique<AppearanceBinding>(environment.preferences(), *m_systemAppearance,
                                                       DesignTokens::shared());
    DesignTokens::shared().applyToApplication();
    AppIcon::install();
    installLibraryScreens(environment);

    // Each window's destination and geometry, beside the cache in the data directory; a run that
    // keeps nothing writes them to a folder deleted when it ends.
    const QString stateFolder =
        environment.options().inMemory ? m_scratch.path() : environment.dataDirectory();
    if (environment.options().inMemory) {
        keepQtStateIn(m_scratch.path());
    }
    m_windowState = openWindowState(stateFolder);
    m_services = std::make_unique<MainWindow::Services>(
        MainWindow::Services{environment, WindowCommandBus::shared(), *m_windowState});
    m_delegate = std::make_unique<AppDelegate>(*m_services);
    AppDelegate* delegate = m_delegate.get();
    AppDelegate::setCurrent(delegate);
    m_services->toggleQuickPanel = [delegate] { delegate->toggleQuickPanel(); };
    // On X11 the quick chat has its global key; elsewhere "parlane --quick-chat" bound to a desktop key.
    delegate->setHotKeyConnection(XcbHotKeyConnection::forApplication());
    WindowCommandBus::shared().setOpenMainWindow([delegate] { delegate->openMainWindow(); });
    m_services->openConversationWindow = [delegate](const QString& id) {
        delegate->openConversationWindow(id);
    };
    m_services->openSettings = [this] { openSettings(); };
    m_services->sidebar = sidebarHook(*m_services);
    m_services->chatScreen = chatScreenHook(*m_services);
    m_services->palette = paletteHook(*m_services);
    // Each window, once its catalogue is there, starts live sync (which starts once).
    m_services->splitShown = [&environment] { environment.sync().start(); };
    followActivation(environment, this);
    if (m_instance) {
        connect(m_instance.get(), &SingleInstance::received, delegate, &AppDelegate::handleArguments);
    }

    installTray();
    if (!hostedTest) {
        const AppDelegate::Opened what = AppDelegate::classify(opened);
        if (what.links.isEmpty() && what.files.isEmpty()) {
            delegate->openMainWindowIfNeeded();
            if (what.quickChat) {
                delegate->toggleQuickPanel();
            }
        } else {
            delegate->open(what);
        }
        bootstrap(environment, arguments);
    }
    const int status = QApplication::exec();
    m_windowState->sync();
    return status;
}

void ParlaneApp::bootstrap(AppEnvironment& environment, const QStringList& arguments,
                           std::function<void()> done) {
    if (environment.started() || environment.options().isHostedTest) {
        if (done) {
            done();
        }
        return;
    }
    environment.setStarted();
    QPointer<AppEnvironment> guard(&environment);
    const bool autoSignIn = LaunchOptions::hasAutoSignIn(arguments);
    // After the restore, a signed-in owner gets the catalogue before anything else; the automatic
    // sign-in is looked at afterwards either way, since the session can end while the catalogue loads.
    auto afterCatalogue = [guard, autoSignIn, done] {
        if (!guard || !autoSignIn || guard->session().phase() != SessionStore::Phase::SignedOut) {
            if (done) {
                done();
            }
            return;
        }
        QTimer::singleShot(autoSignInDelayMs, guard, [guard, done] { guard->session().signIn(done); });
    };
    environment.session().restore([guard, afterCatalogue] {
        if (guard && guard->session().phase() == SessionStore::Phase::SignedIn) {
            // Changes made elsewhere show from now on; the catalogue loads once for the session, here
            // or in the window that asked first.
            guard->sync().start();
            guard->catalog().loadOnce(guard, afterCatalogue);
            return;
        }
        afterCatalogue();
    });
}

QMetaObject::Connection ParlaneApp::followActivation(AppEnvironment& environment, QObject* context) {
    return connect(qApp, &QGuiApplication::applicationStateChanged, context,
                   [&environment](Qt::ApplicationState state) {
                       if (state == Qt::ApplicationActive) {
                           environment.applicationBecameActive();
                       }
                   });
}

std::function<QWidget*(WindowModel&, QWidget*)> ParlaneApp::sidebarHook(MainWindow::Services& services) {
    return [&services](WindowModel& window, QWidget* parent) -> QWidget* {
        // The window opener is read when the menu asks, so a later installation is the one used.
        return new SidebarView(
            services.environment, window,
            [&services](const QString& id) {
                if (services.openConversationWindow) {
                    services.openConversationWindow(id);
                }
            },
            parent);
    };
}

std::function<QWidget*(ChatViewModel&, MainWindow&, QWidget*)>
ParlaneApp::chatScreenHook(MainWindow::Services& services) {
    return [&services](ChatViewModel& chat, MainWindow& window, QWidget* parent) -> QWidget* {
        auto* screen = new ChatScreen(chat, window.model(), services.environment, parent);
        screen->composer()->leaveStopKeyToWindow();
        window.setExportHandler(screen->toolbar(), screen->toolbar()->exportHandler());
        const auto takeFiles = [screen, &window] {
            QList<QUrl> files;
            for (const QString& path : window.takePendingFiles()) {
                files.append(QUrl::fromLocalFile(path));
            }
            if (!files.isEmpty()) {
                screen->addFiles(files);
            }
        };
        QObject::connect(&window, &MainWindow::filesPending, screen, takeFiles);
        screen->start(chat.conversationId() ? std::nullopt : window.takePendingComposerText());
        takeFiles();
        return screen;
    };
}

std::function<void(MainWindow&, QWidget*)> ParlaneApp::paletteHook(MainWindow::Services& services) {
    return [&services](MainWindow& window, QWidget* content) {
        CommandPalette::Operations operations;
        operations.offers = &PaletteAvailability::offers;
        operations.toggleQuickPanel = services.toggleQuickPanel;
        // Read when an entry runs, so the window the entry installed is the one opened.
        operations.openSettings = [&services] {
            if (services.openSettings) {
                services.openSettings();
            }
        };
        new CommandPaletteOverlay(window.model(), services.environment, operations, content);
    };
}

TrayMenu::Sources ParlaneApp::traySources(AppEnvironment& environment) {
    TrayMenu::Sources sources;
    sources.isSignedIn = [&environment] {
        return environment.session().phase() == SessionStore::Phase::SignedIn;
    };
    // The recent conversations are the list's first items; an empty list asks for a refresh.
    sources.conversations = [&environment] { return environment.conversations().items(); };
    sources.refreshConversations = [&environment] { environment.conversations().refresh(); };
    return sources;
}

void ParlaneApp::bindTray(TrayMenu& tray, AppEnvironment& environment) {
    connect(&environment.conversations(), &ConversationStore::itemsChanged, &tray,
            &TrayMenu::conversationsChanged);
    connect(&environment.session(), &SessionStore::phaseChanged, &tray, &TrayMenu::conversationsChanged);
    const auto followStreaming = [&tray, &environment] {
        tray.setStreaming(!environment.streamingConversationIds().isEmpty());
    };
    connect(&environment, &AppEnvironment::streamingConversationIdsChanged, &tray, followStreaming);
    followStreaming();
}

void ParlaneApp::installLibraryScreens(AppEnvironment& environment) {
    ConstellationScreen::install(environment);
    ModelsScreen::install(environment);
    ExplorerSheets::install();
    ProjectsScreen::install(environment);
    FilesScreen::install(environment);
    ImagesScreen::install(environment);
    PromptsScreen::install(environment);
    PresetsScreen::install(environment);
    ResearchScreen::install(environment);
    CompareScreen::install(environment);
    MemoryScreen::install(environment);
    LibraryScreen::setScreenFactory(
        LibrarySection::usage, [&environment](WindowModel& window, QWidget* parent) {
            return new UsageScreen({environment.api(), environment.catalog(), environment.toasts()}, window,
                                   parent);
        });
}

SettingsView& ParlaneApp::openSettings() {
    if (!m_settings) {
        m_settings = std::make_unique<SettingsView>(*m_environment);
    }
    m_settings->present();
    return *m_settings;
}

void ParlaneApp::installTray() {
    AppEnvironment& environment = *m_environment;
    AppDelegate* delegate = m_delegate.get();
    TrayMenu::Sources sources = traySources(environment);
    sources.newConversation = [delegate] { delegate->openMainWindow(); };
    sources.openConversation = [delegate](const QString& id) { delegate->openConversationWindow(id); };
    sources.quickChat = [delegate] { delegate->toggleQuickPanel(); };
    sources.openSettings = m_services->openSettings;
    sources.quit = [] { QApplication::quit(); };
    m_tray = std::make_unique<TrayMenu>(sources);
    bindTray(*m_tray, environment);
    followTrayPreference();
    connect(&environment.preferences(), &Preferences::showMenuBarIconChanged, this,
            &ParlaneApp::followTrayPreference);
}

void ParlaneApp::followTrayPreference() {
    const bool wanted = m_environment->preferences().showMenuBarIcon();
    const bool shown = wanted && m_tray->showIfAvailable();
    if (!wanted) {
        m_tray->hide();
    }
    // Without windows the application lives on only when the tray gives a way back to it.
    QApplication::setQuitOnLastWindowClosed(!shown);
}

} // namespace parlane
