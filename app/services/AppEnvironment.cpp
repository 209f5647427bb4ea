/*
 * Builds the application's services in the order they depend on each other and owns them together
 * with the open chats. Navigation, composer text and files wait here as one-shot requests until
 * the target window, the most recently activated one still alive, takes them. Chats are filed
 * under string keys, and one chat may have several keys; it is released when its last key goes.
 * Signing out runs a list of named steps that stop the services and empty what they hold.
 * Callbacks that may outlive the environment hold it through a QPointer.
 */
#include "services/AppEnvironment.h"

#include "api/APIClient.h"
#include "api/AuthService.h"
#include "api/InMemorySecretStore.h"
#include "api/KeychainStore.h"
#include "api/URLSessionTransport.h"
#include "auth/LibFido2Device.h"
#include "auth/SystemPasskeyAuthenticator.h"
#include "models/CharacterCut.h"
#include "platform/PrivateFolder.h"
#include "services/PasskeyCodeDialog.h"
#include "services/SecurityKeyDialog.h"
#include "shell/QSettingsStore.h"

#include <QDir>
#include <QGuiApplication>

#include <algorithm>

namespace parlane {

namespace {

// Not owned: setShared stores the pointer, and the destructor clears it if it still points to the
// environment being destroyed.
AppEnvironment* g_shared = nullptr;

constexpr int kRequestTimeoutSeconds = 60;
constexpr qsizetype kNotificationBodyCharacters = 180;

} // namespace

AppEnvironment::AppEnvironment(LaunchOptions options, QObject* parent)
    : AppEnvironment(std::move(options), Replacements{}, parent) {}

// Each service receives the ones built before it, so a new one belongs below everything it uses.
// The clock, transport and authenticator given as replacements are kept as plain pointers and not
// owned: they must outlive the environment.
AppEnvironment::AppEnvironment(LaunchOptions options, Replacements replacements, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_clock(replacements.clock != nullptr ? replacements.clock : &Clock::system()) {
    m_toasts = built("toasts", std::make_unique<ToastCenter>(*m_clock));
    m_notifications =
        built("notifications", replacements.notificationEndpoint
                                   ? std::make_unique<CompletionNotifier>(replacements.notificationEndpoint())
                                   : std::make_unique<CompletionNotifier>());
    // A clicked notification becomes a navigation request, so it can wait until there is a window
    // to take it.
    connect(m_notifications.get(), &CompletionNotifier::openRequested, this,
            [this](const QString& conversationId) { requestNavigation(conversationId); });
    m_secrets = built("secrets", makeSecrets());
    // With a replacement, m_ownTransport stays null and m_transport points to the object passed
    // in.
    if (replacements.transport == nullptr) {
        m_ownTransport = std::make_unique<URLSessionTransport>(kRequestTimeoutSeconds);
    }
    m_transport =
        built("transport", replacements.transport != nullptr ? replacements.transport : m_ownTransport.get());
    // The Linux user agent: "Parlane/<version> (X11; Linux <arch>) native".
    m_api = built("api", std::make_unique<APIClient>(m_options.server, *m_transport, *m_secrets,
                                                     APIClient::defaultUserAgent()));
    if (m_options.injectedSessionCookie) {
        // As if the server had set it, before any request.
        m_api->cookies().ingest(*m_options.injectedSessionCookie + QStringLiteral("; Path=/; Max-Age=86400"));
    }
    // Has to come after the API client and the secrets: makeAuthenticator reads the server's
    // origin from one and passes the other on.
    if (replacements.authenticator == nullptr) {
        m_ownAuthenticator = makeAuthenticator();
    }
    m_authenticator =
        built("authenticator",
              replacements.authenticator != nullptr ? replacements.authenticator : m_ownAuthenticator.get());
    m_auth = built("auth", std::make_unique<AuthService>(*m_api, *m_authenticator));
    m_dataDirectory = built("dataDirectory", m_options.dataDirectoryPath());
    makePrivateFolder(m_dataDirectory);
    // May be null when the cache cannot be opened. The services below get a plain pointer for that
    // reason, and code that uses m_cache here has to check it.
    m_cache = built("cache", openCache());
    m_preferences = built("preferences", makePreferences());
    // The generation engine and the sync client both take their online test from this one object.
    m_connectivity = built("connectivity", std::make_unique<Connectivity>(replacements.watchNetwork));
    m_engine = built("engine", std::make_unique<GenerationEngine>(*m_api, GenerationTiming{},
                                                                  m_connectivity->onlineTest(), *m_clock));
    m_session = built("session", std::make_unique<SessionStore>(*m_api, *m_auth, m_cache.get()));
    m_conversations =
        built("conversations", std::make_unique<ConversationStore>(*m_api, m_cache.get(), *m_preferences));
    m_catalog = built("catalog", std::make_unique<CatalogStore>(*m_api, m_cache.get()));
    m_files = built("files",
                    std::make_unique<AttachmentService>(*m_api, attachmentFolder(), m_options.copyFolder()));
    m_outbox = built("outbox", std::make_unique<DraftOutbox>(m_cache.get()));
    // A draft held in memory alone is lost with the next restart: the owner must know it.
    connect(m_outbox.get(), &DraftOutbox::notStored, this,
            [this](const QString& message) { m_toasts->show(message, true); });
    m_syncClient = built("syncClient", std::make_unique<SyncClient>(*m_api, SyncTiming{},
                                                                    m_connectivity->onlineTest(), *m_clock));
    m_sync = built("sync", std::make_unique<SyncCoordinator>(*m_syncClient, *m_preferences, *m_clock));

    // The session's writers are stopped before the cache is wiped, in the order of their steps:
    // chats, conversation list, catalogue, attachment cache, sync, draft outbox. Each member of the
    // graph that writes the session's data adds its one step here, with addSignOutStep, when it is
    // built above.
    addSignOutStep(QStringLiteral("chats"), [this] {
        for (ChatViewModel* chat : liveChats()) {
            chat->stop(false);
            chat->stopLoading();
        }
        // keys() returns a copy, so unfileChat can take entries out of m_chats during the loop.
        // Each chat has been stopped above before its last key is removed and its deletion
        // scheduled.
        for (const QString& key : m_chats.keys()) {
            unfileChat(key);
        }
    });
    addSignOutStep(QStringLiteral("conversations"), [this] { m_conversations->reset(); });
    addSignOutStep(QStringLiteral("catalog"), [this] { m_catalog->reset(); });
    addSignOutStep(QStringLiteral("attachments"), [this] { m_files->clearCache(); });
    addSignOutStep(QStringLiteral("sync"), [this] { m_sync->stop(true); });
    addSignOutStep(QStringLiteral("outbox"), [this] { m_outbox->clear(); });

    // Last: the session runs the handler while the environment exists.
    QPointer<AppEnvironment> self(this);
    m_session->setOnSignedOut([self] {
        if (self) {
            self->handleSignOut();
        }
    });
    m_buildOrder.append(QStringLiteral("signOutHook"));
    // Sync gets the whole environment only now, when every service it could reach through it
    // exists.
    m_sync->setEnvironment(this);
    // Needs the cache, the outbox and the toasts, so it comes after all of them.
    reportDamagedCache();
}

AppEnvironment::~AppEnvironment() {
    if (g_shared == this) {
        g_shared = nullptr;
    }
    // Before the services they hold: a chat's calls in flight are aborted through the transport.
    const QList<ChatViewModel*> chats = liveChats();
    // The chats are children of the environment, and QObject would delete them only after the
    // members, the services they refer to, are gone. The table is emptied first so that an
    // updateStreaming set off by a deletion finds no half-destroyed chat. liveChats lists a chat
    // with two keys once, so none is deleted twice.
    m_chats.clear();
    qDeleteAll(chats);
}

AppEnvironment* AppEnvironment::shared() {
    return g_shared;
}

void AppEnvironment::setShared(AppEnvironment* environment) {
    g_shared = environment;
}

std::unique_ptr<SecretStore> AppEnvironment::makeSecrets() const {
    if (m_options.keepsSecretsInMemory()) {
        return std::make_unique<InMemorySecretStore>();
    }
    return std::make_unique<KeychainStore>();
}

// The two prompts are stored as members because the authenticator keeps using them after this
// call. With a replacement authenticator, neither dialog is made.
std::unique_ptr<PasskeyAuthenticator> AppEnvironment::makeAuthenticator() {
    m_codePrompt = std::make_unique<PasskeyCodeDialog>();
    m_keyPrompt = std::make_unique<SecurityKeyDialog>();
    return std::make_unique<SystemPasskeyAuthenticator>(
        SystemPasskeyAuthenticator::Settings{m_api->server().origin()}, *m_secrets, *m_codePrompt,
        m_keyPrompt.get(), std::make_shared<LibFido2Device>());
}

std::unique_ptr<CacheStore> AppEnvironment::openCache() const {
    // In memory: a private in-memory database. A cache that cannot be opened means running without.
    // Of a damaged file, only the queued drafts are worth carrying over: the rest comes from the server.
    CacheResult<std::unique_ptr<CacheStore>> opened =
        CacheStore::open(m_options.cacheFilePath(), {DraftOutbox::storageKey});
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// With at least one recovered draft the notice speaks of the drafts; with none it names the folder
// path of the old file instead.
QString AppEnvironment::damagedCacheNotice(const CacheStore::DamagedFile& damaged,
                                           qsizetype recoveredDrafts) {
    if (recoveredDrafts > 0) {
        return QStringLiteral("Le cache local était endommagé : il a été recréé et tes brouillons en attente "
                              "ont été récupérés.");
    }
    return QStringLiteral("Le cache local était endommagé : il a été recréé. L'ancien fichier est gardé "
                          "dans ") +
           QDir::toNativeSeparators(damaged.movedTo) + QStringLiteral(".");
}

// Asks the cache for damage, then loads the outbox, since the wording depends on how many drafts
// it holds. A failed query or an undamaged cache shows nothing.
void AppEnvironment::reportDamagedCache() {
    if (m_cache == nullptr) {
        return;
    }
    m_cache->damagedFile(this, [this](CacheResult<std::optional<CacheStore::DamagedFile>> found) {
        if (!found.ok() || !found.value()) {
            return;
        }
        const CacheStore::DamagedFile damaged = *found.value();
        // The outbox belongs to the environment: it never calls back into a destroyed one.
        m_outbox->load([this, damaged] {
            m_startupNotice = damagedCacheNotice(damaged, m_outbox->drafts().size());
            // The answer may come before or after the first window opens, so the notice is tried
            // here and again in addMainWindow.
            showStartupNotice();
        });
    });
}

void AppEnvironment::showStartupNotice() {
    // Shown once, when there is a window to show it in: a toast before any window would go unseen.
    if (m_startupNotice && requestTarget() != nullptr) {
        // The exchange empties the notice before it is shown, so a later call finds nothing to
        // show.
        m_toasts->show(*std::exchange(m_startupNotice, std::nullopt), true);
    }
}

std::unique_ptr<Preferences> AppEnvironment::makePreferences() const {
    // A throw-away store for in-memory and test runs: never the owner's own settings.
    return std::make_unique<Preferences>(m_options.keepsSecretsInMemory() ? QSettingsStore::throwAway()
                                                                          : QSettingsStore::standard());
}

// Checks the session first, then brings the data up to date: a running sync catches up, while a
// stopped one is started and the conversation list refreshed. `done` is handed to that last call,
// or run directly when nobody is signed in or the environment is gone. It may be empty.
void AppEnvironment::applicationBecameActive(std::function<void()> done) {
    QPointer<AppEnvironment> self(this);
    m_session->validate([self, done = std::move(done)] {
        if (self && self->session().phase() == SessionStore::Phase::SignedIn) {
            SyncCoordinator& sync = self->sync();
            if (sync.isFollowing()) {
                sync.catchUp(self, done);
                return;
            }
            sync.start();
            self->conversations().refresh(self, done);
            return;
        }
        if (done) {
            done();
        }
    });
}

// ---- one-shot requests ----

void AppEnvironment::addMainWindow(QObject* window) {
    if (window == nullptr) {
        return;
    }
    // A window added twice keeps its place and causes no new announcement.
    for (const QPointer<QObject>& known : std::as_const(m_mainWindows)) {
        if (known == window) {
            return;
        }
    }
    // Added at the end, so a new window does not take requests from one already in use until it is
    // activated. If no other window is alive, it is the target at once.
    m_mainWindows.append(QPointer<QObject>(window));
    announceRequests();
    showStartupNotice();
}

void AppEnvironment::mainWindowActivated(QObject* window) {
    if (window == nullptr) {
        return;
    }
    // Drops closed windows and the window's old entry, so that it appears once, at the front. From
    // A, B, activating B gives B, A; if B is then destroyed, A becomes the target.
    m_mainWindows.removeIf(
        [window](const QPointer<QObject>& known) { return known.isNull() || known == window; });
    m_mainWindows.prepend(QPointer<QObject>(window));
    announceRequests();
}

// Closed windows leave null pointers in the list until the next activation, so they are skipped
// here.
QObject* AppEnvironment::requestTarget() const {
    for (const QPointer<QObject>& window : m_mainWindows) {
        if (!window.isNull()) {
            return window.data();
        }
    }
    return nullptr;
}

bool AppEnvironment::isTarget(const QObject* window) const {
    return window != nullptr && window == requestTarget();
}

// Only tells the target that something waits; the window fetches it with the take methods. With no
// window the requests stay, and are announced when one is added or activated.
void AppEnvironment::announceRequests() {
    QObject* target = requestTarget();
    if (target != nullptr && (m_navigationRequest || m_pendingComposerText || !m_pendingFiles.isEmpty())) {
        emit requestsPending(target);
    }
}

void AppEnvironment::requestNavigation(const QString& conversationId,
                                       const std::optional<QString>& messageId) {
    // A new request replaces one not yet taken. The fresh identifier makes two requests for the
    // same conversation distinct.
    m_navigationRequest = NavigationRequest{QUuid::createUuid(), conversationId, messageId};
    emit navigationRequestChanged();
    announceRequests();
}

void AppEnvironment::setPendingComposerText(const QString& text) {
    // Compared with what is still pending: once a text has been taken, the same text counts as
    // new.
    if (m_pendingComposerText == text) {
        return;
    }
    m_pendingComposerText = text;
    emit pendingComposerTextChanged();
    announceRequests();
}

void AppEnvironment::setPendingFiles(const QList<QUrl>& files) {
    if (m_pendingFiles == files) {
        return;
    }
    // Replaces the pending list and does not add to it. An empty list withdraws the files.
    m_pendingFiles = files;
    emit pendingFilesChanged();
    announceRequests();
}

std::optional<AppEnvironment::NavigationRequest>
AppEnvironment::takeNavigationRequest(const QObject* window) {
    // Only the target may take the request, so with several windows open a single one reacts.
    if (!isTarget(window) || !m_navigationRequest) {
        return std::nullopt;
    }
    // Emptied before the signal, so a listener that asks again during it gets nothing.
    std::optional<NavigationRequest> taken = std::exchange(m_navigationRequest, std::nullopt);
    emit navigationRequestChanged();
    return taken;
}

std::optional<QString> AppEnvironment::takePendingComposerText(const QObject* window) {
    // An empty string that was set still counts as pending, because the optional holds a value.
    if (!isTarget(window) || !m_pendingComposerText) {
        return std::nullopt;
    }
    std::optional<QString> taken = std::exchange(m_pendingComposerText, std::nullopt);
    emit pendingComposerTextChanged();
    return taken;
}

QList<QUrl> AppEnvironment::takePendingFiles(const QObject* window) {
    if (!isTarget(window) || m_pendingFiles.isEmpty()) {
        return {};
    }
    QList<QUrl> taken = std::exchange(m_pendingFiles, {});
    emit pendingFilesChanged();
    return taken;
}

void AppEnvironment::setSettingsTab(SettingsTab tab) {
    if (m_settingsTab != tab) {
        m_settingsTab = tab;
        emit settingsTabChanged();
    }
}

// ---- completion notifications ----

void AppEnvironment::notifyCompletion(const std::optional<QString>& conversationId,
                                      const std::optional<QString>& title, const Message& message) {
    // A notification needs three things: the preference switched on, the application in the
    // background and a conversation id.
    if (!m_preferences->notifyOnCompletion()) {
        return;
    }
    // When m_isApplicationActive is set, it answers in place of Qt's application state.
    const bool active = m_isApplicationActive ? m_isApplicationActive()
                                              : QGuiApplication::applicationState() == Qt::ApplicationActive;
    // The id is what a click on the notification sends back for navigation, so a chat without one
    // is not announced.
    if (active || !conversationId) {
        return;
    }
    m_notifications->post(title.value_or(QStringLiteral("Nouvelle conversation")),
                          leadingCharacters(message.visibleText(), kNotificationBodyCharacters),
                          *conversationId);
}

// ---- sign-out ----

void AppEnvironment::handleSignOut() {
    // Runs the steps in list order, each to its return before the next. They stay in the list for
    // the next sign-out.
    for (const auto& step : m_signOutSteps) {
        step.second();
    }
}

QStringList AppEnvironment::signOutSteps() const {
    QStringList names;
    for (const auto& step : m_signOutSteps) {
        names.append(step.first);
    }
    return names;
}

// Inserts the step ahead of the one named `before`; when that is empty or unknown, the search
// gives the end and the step is appended. With `before` set to "sync", a step lands between
// "attachments" and "sync".
void AppEnvironment::addSignOutStep(const QString& name, std::function<void()> step, const QString& before) {
    const auto next = std::find_if(m_signOutSteps.begin(), m_signOutSteps.end(), [&before](const auto& each) {
        return !before.isEmpty() && each.first == before;
    });
    m_signOutSteps.emplace(next, name, std::move(step));
}

// ---- the chats ----

ChatServices AppEnvironment::chatServices() {
    // Chats hold references to these services, so they have to be destroyed before them. The
    // callbacks do nothing once the environment is gone.
    QPointer<AppEnvironment> self(this);
    return ChatServices{
        *m_api,
        m_cache.get(),
        *m_catalog,
        *m_conversations,
        *m_engine,
        *m_outbox,
        *m_preferences,
        *m_clock,
        m_hiddenChats,
        [self](const QString& message) {
            if (self) {
                self->toasts().show(message, true);
            }
        },
        [self](ChatViewModel& chat, const Message& message) {
            if (self) {
                const std::optional<QString> title =
                    chat.conversation() ? std::optional<QString>(chat.conversation()->title) : std::nullopt;
                self->notifyCompletion(chat.conversationId(), title, message);
            }
        },
        [self](ChatViewModel& chat, const QString& conversationId) {
            if (self) {
                // Filed under the new id before the draft key is dropped. The other way round, a
                // chat with no other key would be scheduled for deletion in between.
                self->fileChat(conversationId, &chat);
                // The chat's own key, which the windows never use: the key a window asked with stays.
                self->unfileChat(QStringLiteral("draft:") + chat.draftKey());
            }
        },
        [](const UploadSource& source, qint64 limitMb, bool compress, ChatViewModel& chat,
           std::function<void(PreparedUpload)> done) {
            AttachmentService::prepareInBackground(source, limitMb, compress, &chat, std::move(done));
        },
    };
}

ChatViewModel& AppEnvironment::chatModel(const std::optional<QString>& conversationId,
                                         const QString& draftKey) {
    // An id is used as the key itself, and a draft key "a1" becomes "draft:a1", so windows asking
    // with the same key share one chat. An entry whose chat has been deleted reads as null and is
    // replaced below.
    const QString key = conversationId ? *conversationId : QStringLiteral("draft:") + draftKey;
    if (ChatViewModel* chat = m_chats.value(key)) {
        return *chat;
    }
    auto* chat = new ChatViewModel(conversationId, chatServices(), this);
    fileChat(key, chat);
    return *chat;
}

void AppEnvironment::dropChat(const QString& conversationId) {
    ChatViewModel* chat = m_chats.value(conversationId);
    if (chat == nullptr) {
        return;
    }
    // Stopped explicitly, because unfiling alone leaves the chat alive while another key still
    // holds it.
    chat->stop(false);
    chat->stopLoading();
    unfileChat(conversationId);
}

QList<ChatViewModel*> AppEnvironment::liveChats() const {
    QList<ChatViewModel*> chats;
    for (const QPointer<ChatViewModel>& chat : m_chats) {
        // Lists a chat once however many keys it has, and skips those already deleted.
        if (chat && !chats.contains(chat.data())) {
            chats.append(chat.data());
        }
    }
    return chats;
}

void AppEnvironment::fileChat(const QString& key, ChatViewModel* chat) {
    if (m_chats.value(key) == chat) {
        return;
    }
    // Read before the table changes: after the insert every chat would look known and the signals
    // would not be connected. A chat filed under a second key must not be connected twice.
    const bool known = liveChats().contains(chat);
    // A different chat under this key loses it, and is released if that was its last one.
    unfileChat(key);
    m_chats.insert(key, chat);
    if (!known) {
        connect(chat, &ChatViewModel::phaseChanged, this, &AppEnvironment::updateStreaming);
        connect(chat, &ChatViewModel::conversationIdChanged, this, &AppEnvironment::updateStreaming);
    }
    updateStreaming();
}

void AppEnvironment::unfileChat(const QString& key) {
    const QPointer<ChatViewModel> chat = m_chats.take(key);
    // The key is already out of the table, so this asks whether another key still holds the chat.
    if (chat && !liveChats().contains(chat.data())) {
        chat->disconnect(this);
        // Deleted later, not at once, because this can run inside a callback made by the chat
        // itself. Disconnecting first keeps its remaining signals from reaching the environment.
        chat->deleteLater();
    }
    updateStreaming();
}

// Rebuilds the set from all live chats and signals only a real change. A chat that generates
// before it has an id is left out, and enters when conversationIdChanged brings the next update.
void AppEnvironment::updateStreaming() {
    QSet<QString> streaming;
    for (ChatViewModel* chat : liveChats()) {
        if (chat->phase() != GenerationPhase::Idle && chat->conversationId()) {
            streaming.insert(*chat->conversationId());
        }
    }
    if (streaming != m_streaming) {
        m_streaming = std::move(streaming);
        emit streamingConversationIdsChanged();
    }
}

} // namespace parlane
