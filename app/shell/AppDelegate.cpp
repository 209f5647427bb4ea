/*
 * Turns launch arguments, notification clicks and the global key into windows brought forward and
 * requests handed to the environment. Arguments go through openArguments(), which makes them
 * independent of the launching process, then handleArguments(), classify() and open(). For files
 * and links, open() first brings the requestTarget() window forward, then posts the request, so
 * the environment already points at that window. The window list, kept with the most recently
 * activated first, is shared state: track() adds to it, activation reorders it, and the fallback
 * searches and the choice of state key read it. Its QPointer entries turn null when a window is
 * deleted elsewhere, so each loop tests for that.
 */
#include "shell/AppDelegate.h"

#include "design/WindowPlacement.h"
#include "services/AppEnvironment.h"
#include "shell/GlobalHotKey.h"
#include "shell/HotKeyConnection.h"
#include "shell/LaunchOptions.h"
#include "shell/Preferences.h"
#include "shell/QuickChatPanel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace parlane {

namespace {

// Not owned; the destructor clears it, so current() cannot return a destroyed delegate.
AppDelegate* currentDelegate = nullptr;

} // namespace

AppDelegate* AppDelegate::current() {
    return currentDelegate;
}

void AppDelegate::setCurrent(AppDelegate* delegate) {
    currentDelegate = delegate;
}

AppDelegate::AppDelegate(MainWindow::Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services) {
    // The owner chose "Ouvrir" on a reply's notification, shown while the application was in the
    // background: the environment has made the navigation request; the application comes forward
    // (opening a main window when none is left) so that the conversation is seen.
    connect(&services.environment.notifications(), &CompletionNotifier::openRequested, this,
            [this] { bringForward(requestTarget()); });
    // Only later changes arrive here; the constructor grabs no key, and the first attempt comes
    // with setHotKeyConnection().
    connect(&services.environment.preferences(), &Preferences::quickChatHotKeyChanged, this,
            &AppDelegate::registerHotKey);
}

AppDelegate::~AppDelegate() {
    if (currentDelegate == this) {
        currentDelegate = nullptr;
    }
    // The key's callback toggles the panel and the panel's callback opens windows, so they go in
    // that order, before the windows are deleted.
    m_hotKey.reset();
    m_quickPanel.reset();
    for (const QPointer<MainWindow>& window : std::as_const(m_windows)) {
        delete window.data();
    }
}

QStringList AppDelegate::openArguments(const QStringList& processArguments, const QString& currentPath) {
    QStringList kept;
    const QDir current(currentPath);
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < processArguments.size(); ++i) {
        const QString& argument = processArguments[i];
        if (argument == QLatin1String(LaunchOptions::dataDirFlag)) {
            ++i; // its path
            continue;
        }
        // Must be tested before the leading "-" check below, which would drop it.
        if (argument == QLatin1String(quickChatFlag)) {
            kept.append(argument);
            continue;
        }
        if (argument.startsWith(u'-')) {
            continue; // launch flags and the toolkit's own options
        }
        if (argument.startsWith(QStringLiteral("parlane:"), Qt::CaseInsensitive) ||
            argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
            kept.append(argument);
        } else {
            // With `currentPath` "/home/a", "docs/../b.txt" becomes "/home/a/b.txt"; an absolute
            // path is only cleaned. A file whose name starts with "-" gets this far only when
            // written as "./-name".
            kept.append(QDir::cleanPath(current.absoluteFilePath(argument)));
        }
    }
    return kept;
}

AppDelegate::Opened AppDelegate::classify(const QStringList& arguments) {
    Opened opened;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String(quickChatFlag)) {
            opened.quickChat = true;
            continue;
        }
        if (argument.startsWith(QStringLiteral("parlane:"), Qt::CaseInsensitive)) {
            opened.links.append(argument);
            continue;
        }
        QString path = argument;
        if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            if (!url.isValid() || !url.isLocalFile()) {
                continue;
            }
            path = url.toLocalFile();
        }
        const QFileInfo info(path);
        // A relative path is dropped because it would resolve against this process's directory,
        // not the launching one's; openArguments() must have run first. Directories and missing
        // files are dropped too.
        if (info.isAbsolute() && info.isFile()) {
            opened.files.append(info.absoluteFilePath());
        }
    }
    return opened;
}

void AppDelegate::handleArguments(const QStringList& arguments) {
    // Launch flags alone end up here as well, since openArguments() leaves them out.
    if (arguments.isEmpty()) {
        reopen();
        return;
    }
    open(classify(arguments));
}

void AppDelegate::open(const Opened& opened) {
    AppEnvironment& environment = m_services.environment;
    if (!opened.files.isEmpty()) {
        bringForward(requestTarget());
        QList<QUrl> files;
        for (const QString& path : opened.files) {
            files.append(QUrl::fromLocalFile(path));
        }
        // All files go in one call, after the target window has been activated.
        environment.setPendingFiles(files);
    }
    for (const QString& raw : opened.links) {
        const std::optional<DeepLink> link = parseLink(raw);
        if (!link) {
            continue; // dropped without a word, like any malformed link
        }
        // Repeated for each link; after the first, the window just activated is normally the
        // target again, so a batch does not spread over several windows.
        bringForward(requestTarget());
        if (const auto* conversation = std::get_if<DeepLink::OpenConversation>(&link->action)) {
            environment.requestNavigation(conversation->id);
        } else if (const auto* created = std::get_if<DeepLink::NewConversation>(&link->action)) {
            environment.setPendingComposerText(created->text.value_or(QString()));
        }
    }
    // Last, so that the panel stands over any window the links brought forward.
    if (opened.quickChat) {
        toggleQuickPanel();
    }
}

void AppDelegate::toggleQuickPanel() {
    // Dismissing keeps the panel object, so later toggles reuse it until the delegate is
    // destroyed.
    if (!m_quickPanel) {
        m_quickPanel =
            std::make_unique<QuickChatPanel>(m_services.environment, m_services.windowState,
                                             [this](const QString& id) { openConversationWindow(id); });
    }
    if (m_quickPanel->isVisible()) {
        m_quickPanel->dismiss();
    } else {
        m_quickPanel->present();
    }
}

void AppDelegate::setHotKeyConnection(std::shared_ptr<HotKeyConnection> connection) {
    // The old grab is released first; otherwise registerHotKey() would find m_hotKey set and keep
    // the grab made through the previous connection.
    m_hotKey.reset();
    m_hotKeyConnection = std::move(connection);
    registerHotKey();
}

void AppDelegate::registerHotKey() {
    if (!m_services.environment.preferences().quickChatHotKey() || !m_hotKeyConnection) {
        m_hotKey.reset();
        return;
    }
    // Held for as long as the preference stays on: the same grab throughout.
    if (!m_hotKey) {
        m_hotKey = std::make_unique<GlobalHotKey>(m_hotKeyConnection, GlobalHotKey::quickChatKey(),
                                                  [this] { toggleQuickPanel(); });
    }
}

// Conversation windows count too: the most recently activated visible window wins, and Qt also
// reports a minimized window as visible.
void AppDelegate::reopen() {
    for (const QPointer<MainWindow>& window : std::as_const(m_windows)) {
        if (window && window->isVisible()) {
            bringForward(window);
            return;
        }
    }
    bringForward(openMainWindow());
}

MainWindow* AppDelegate::openMainWindow() {
    const QString stateKey = freeMainStateKey();
    // Example: the first window takes "windows/main-0" and keeps its saved destination. If it is
    // closed and another is opened, slot 0 is free again, and its destination is removed before
    // the new window is constructed with that key. Only that entry is removed here.
    if (m_openedMainWindow) {
        // A slot freed during this run still holds the closed window's conversation.
        m_services.windowState.remove(stateKey + QStringLiteral("/destination"));
    }
    m_openedMainWindow = true;
    auto* window = new MainWindow(m_services, std::nullopt, stateKey);
    track(window);
    placeNew(window);
    window->show();
    return window;
}

MainWindow* AppDelegate::openConversationWindow(const QString& conversationId) {
    // Checked before the id becomes part of a state key; callers get null for an id that is
    // refused.
    if (!Destination::isRestorableConversationId(conversationId)) {
        return nullptr;
    }
    for (const QPointer<MainWindow>& window : std::as_const(m_windows)) {
        if (window && window->initialConversationId() == conversationId) {
            bringForward(window);
            return window;
        }
    }
    auto* window =
        new MainWindow(m_services, conversationId, QStringLiteral("windows/conversation-") + conversationId);
    track(window);
    placeNew(window);
    window->show();
    return window;
}

// Called before show(), while the active window is still the one the request came from.
void AppDelegate::placeNew(MainWindow* window) {
    // A window opens where it was last; a first one, centred on the window it was opened from.
    if (!window->hasRestoredGeometry()) {
        WindowPlacement::placeOver(window, QApplication::activeWindow());
    }
}

void AppDelegate::openMainWindowIfNeeded() {
    if (m_services.environment.options().isHostedTest || hasVisibleMainWindow()) {
        return;
    }
    bringForward(openMainWindow());
}

bool AppDelegate::hasVisibleMainWindow() const {
    for (const QPointer<MainWindow>& window : m_windows) {
        if (window && window->isVisible()) {
            return true;
        }
    }
    return false;
}

// Includes hidden windows, in the list's order.
QList<MainWindow*> AppDelegate::windows() const {
    QList<MainWindow*> open;
    for (const QPointer<MainWindow>& window : m_windows) {
        if (window) {
            open.append(window);
        }
    }
    return open;
}

// Not a plain lookup: it may open a window. The cast gives null when the environment has no target
// or it is not a MainWindow, and the list is then searched in order of last activation.
MainWindow* AppDelegate::requestTarget() {
    auto* target = qobject_cast<MainWindow*>(m_services.environment.requestTarget());
    if (target != nullptr && target->isVisible()) {
        return target;
    }
    for (const QPointer<MainWindow>& window : std::as_const(m_windows)) {
        if (window && window->isVisible()) {
            return window;
        }
    }
    return openMainWindow();
}

void AppDelegate::track(MainWindow* window) {
    m_windows.removeAll(nullptr);
    // Appended at the end, so a new window ranks last until it is activated or brought forward.
    m_windows.append(window);
    connect(window, &MainWindow::activated, this, [this](MainWindow* active) {
        m_windows.removeAll(nullptr);
        m_windows.removeAll(active);
        m_windows.prepend(active);
    });
}

// Updates both the environment's target and the list immediately, which open() relies on when it
// posts a request straight after. The activated signal may repeat the reordering later without
// harm, as the window is removed before it is prepended.
void AppDelegate::bringForward(MainWindow* window) {
    if (window == nullptr) {
        return;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->show();
    window->raise();
    window->activateWindow();
    // The request target at once, even before the desktop reports the activation.
    m_services.environment.mainWindowActivated(window);
    m_windows.removeAll(window);
    m_windows.prepend(window);
}

// Returns the lowest slot no live window holds: with main-0 and main-2 open, it gives
// "windows/main-1". A hidden window still holds its slot, and conversation windows use another
// prefix, so they never take one. The loop ends because the list is finite. A new window must be
// tracked before the next call, or both would get the same key.
QString AppDelegate::freeMainStateKey() const {
    for (int slot = 0;; ++slot) {
        const QString key = QStringLiteral("windows/main-%1").arg(slot);
        bool taken = false;
        for (const QPointer<MainWindow>& window : m_windows) {
            taken = taken || (window && window->stateKey() == key);
        }
        if (!taken) {
            return key;
        }
    }
}

} // namespace parlane
