#pragma once
// AppEnvironment: the root object of the application. Built once per process from the launch
// options, before any window, it builds and owns every service the windows share, carries the
// one-shot requests that travel between the application, the palette and the windows, decides
// whether a finished answer deserves a notification, and runs the sign-out handler. Main thread only.
//
// The constructor builds the graph in a fixed order, one line per member, each from those built
// before it (buildOrder() lists it); the members are declared in the same order, so they are
// destroyed in reverse. Adding a service is its declaration, its line in the constructor and its
// accessor; a service that writes the session's data also adds its step to the sign-out handler.
//
// One-shot requests (a navigation request, text for a composer, files to attach) go to exactly one
// window: the main window that was active last. It is told through requestsPending(window) and
// takes each request, which clears it; other windows get nothing. A request made before any main
// window exists waits for the first one.
//
// The registry of chat view models: one ChatViewModel per key, the conversation id or "draft:" + a
// window's draft key (the quick chat's keys start with "quick:"); one view model may be filed under
// several keys once the server gives a new chat its id. The environment owns them: a view model that
// no key holds any more (dropChat, sign-out) is deleted from the event loop, so screens hold them
// through QPointer.
#include "api/HTTPTransport.h"
#include "api/PasskeyAuthenticator.h"
#include "api/SecretStore.h"
#include "cache/CacheStore.h"
#include "cache/DraftOutbox.h"
#include "cache/SyncClient.h"
#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ConversationStore.h"
#include "chat/HiddenChats.h"
#include "design/ToastCenter.h"
#include "models/Message.h"
#include "services/AttachmentService.h"
#include "services/CompletionNotifier.h"
#include "services/SyncCoordinator.h"
#include "shell/Connectivity.h"
#include "shell/LaunchOptions.h"
#include "shell/Preferences.h"
#include "shell/SessionStore.h"
#include "shell/SettingsTab.h"
#include "streaming/GenerationEngine.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace parlane {

class APIClient;
class AuthService;
class PasskeyCodeDialog;
class SecurityKeyDialog;

class AppEnvironment final : public QObject {
    Q_OBJECT
public:
    // A one-shot request to show a conversation; every request has a fresh id, so two requests for
    // the same conversation and message still differ.
    struct NavigationRequest {
        QUuid id = QUuid::createUuid();
        QString conversationId;
        std::optional<QString> messageId;
        bool operator==(const NavigationRequest&) const = default;
    };

    // Replacements for the default objects of the same role; the application entry gives none.
    struct Replacements {
        HTTPTransport* transport = nullptr;            // default: a URLSessionTransport, 60 s time-out
        PasskeyAuthenticator* authenticator = nullptr; // default: the system authenticator
        bool watchNetwork = true;                      // false: connectivity only changes by report()
        // default: the session bus's notification daemon
        std::function<std::unique_ptr<NotificationEndpoint>()> notificationEndpoint;
        // default: Clock::system(); drives the toasts, the engine, the sync client and the chats
        Clock* clock = nullptr;
    };

    explicit AppEnvironment(LaunchOptions options, QObject* parent = nullptr);
    AppEnvironment(LaunchOptions options, Replacements replacements, QObject* parent = nullptr);
    ~AppEnvironment() override;

    // The one environment of the process, published by the application entry (null until then).
    static AppEnvironment* shared();
    static void setShared(AppEnvironment* environment);

    // ---- the graph ----
    const LaunchOptions& options() const { return m_options; }
    const ServerConfiguration& server() const { return m_options.server; }
    ToastCenter& toasts() const { return *m_toasts; }
    CompletionNotifier& notifications() const { return *m_notifications; }
    SecretStore& secrets() const { return *m_secrets; }
    APIClient& api() const { return *m_api; }
    AuthService& auth() const { return *m_auth; }
    // The data directory (created 0700 at build) and the attachment folder inside it.
    const QString& dataDirectory() const { return m_dataDirectory; }
    QString attachmentFolder() const { return m_options.attachmentFolder(); }
    // Absent only when the cache could not be opened.
    CacheStore* cache() const { return m_cache.get(); }
    Preferences& preferences() const { return *m_preferences; }
    Connectivity& connectivity() const { return *m_connectivity; }
    GenerationEngine& engine() const { return *m_engine; }
    SessionStore& session() const { return *m_session; }
    ConversationStore& conversations() const { return *m_conversations; }
    CatalogStore& catalog() const { return *m_catalog; }
    // Attachment files: upload preparation, pictures, local copies for previews.
    AttachmentService& files() const { return *m_files; }
    DraftOutbox& outbox() const { return *m_outbox; }
    SyncClient& syncClient() const { return *m_syncClient; }
    // Live sync: started at launch and by the windows, stopped (cursor forgotten) at sign-out.
    SyncCoordinator& sync() const { return *m_sync; }
    Clock& clock() const { return *m_clock; }
    // The members in the order they were built.
    const QStringList& buildOrder() const { return m_buildOrder; }

    // ---- the chats ----
    // The view model filed under the conversation id, or under "draft:" + `draftKey` without one;
    // made (for that id, or as a new chat) and filed when there is none.
    ChatViewModel& chatModel(const std::optional<QString>& conversationId, const QString& draftKey);
    // Stops the view model filed under exactly this id (the server is not told) and removes that key;
    // other keys of the same view model stay. An unknown id changes nothing.
    void dropChat(const QString& conversationId);
    // Each registered view model once, in no particular order.
    QList<ChatViewModel*> liveChats() const;
    // The conversation ids of the registered view models working on an answer (phase not idle).
    QSet<QString> streamingConversationIds() const { return m_streaming; }

    // The application became active: validates the session once (whatever the number of windows),
    // then, still signed in, catches up when sync follows the server, or else starts it and
    // refreshes the conversation list. `done` runs at the end (tests).
    void applicationBecameActive(std::function<void()> done = {});

    // False until the first window's launch routine has run; it sets it so it runs once.
    bool started() const { return m_started; }
    void setStarted() { m_started = true; }

    // ---- one-shot requests ----
    // Windows that can take requests: registered when they open, reported when they become active.
    void addMainWindow(QObject* window);
    void mainWindowActivated(QObject* window);
    // The main window that was active last and still exists; null when there is none.
    QObject* requestTarget() const;

    void requestNavigation(const QString& conversationId, const std::optional<QString>& messageId = {});
    void setPendingComposerText(const QString& text);
    // Replaces the files waiting to be attached.
    void setPendingFiles(const QList<QUrl>& files);
    // What waits, for display; only the target window may take it.
    const std::optional<NavigationRequest>& navigationRequest() const { return m_navigationRequest; }
    const std::optional<QString>& pendingComposerText() const { return m_pendingComposerText; }
    const QList<QUrl>& pendingFiles() const { return m_pendingFiles; }
    // Hands the request to `window` and clears it, when `window` is the target; else nothing.
    std::optional<NavigationRequest> takeNavigationRequest(const QObject* window);
    std::optional<QString> takePendingComposerText(const QObject* window);
    QList<QUrl> takePendingFiles(const QObject* window);

    // The settings window's tab (not one-shot: the settings window is one).
    SettingsTab settingsTab() const { return m_settingsTab; }
    // Announces only a different tab.
    void setSettingsTab(SettingsTab tab);

    // ---- completion notifications ----
    // Posts "reply finished" when the preference is on, the application is not active and the chat
    // has a conversation: titled with the conversation's title ("Nouvelle conversation" when not
    // loaded), with the first 180 characters of the answer's text. Choosing the notification's
    // "Ouvrir" makes a navigation request for its conversation.
    void notifyCompletion(const std::optional<QString>& conversationId, const std::optional<QString>& title,
                          const Message& message);
    // Whether the application is the active one; tests replace it.
    void setApplicationActiveTest(std::function<bool()> isActive) {
        m_isApplicationActive = std::move(isActive);
    }

    // ---- the cache ----
    // What the owner is told, once, when the cache file was found damaged and replaced by a new one:
    // that the drafts waiting to be sent were recovered, or else where the damaged file is kept.
    static QString damagedCacheNotice(const CacheStore::DamagedFile& damaged, qsizetype recoveredDrafts);

    // ---- sign-out ----
    // Stops the session's writers, in the order of the steps; run by the session store when a session
    // ends, before the cache is wiped.
    void handleSignOut();
    // The steps, by name, in the order they run.
    QStringList signOutSteps() const;
    // Adds a step before the step named `before`, or after the others when there is no such step
    // (members of the graph add theirs in the constructor).
    void addSignOutStep(const QString& name, std::function<void()> step, const QString& before = {});

signals:
    // Requests wait for `window` (the target); it should take them now.
    void requestsPending(QObject* window);
    void navigationRequestChanged();
    void pendingComposerTextChanged();
    void pendingFilesChanged();
    void settingsTabChanged();
    void streamingConversationIdsChanged();

private:
    // Records `name` in the build order and hands the member back.
    template <typename T> T built(const char* name, T member) {
        m_buildOrder.append(QString::fromLatin1(name));
        return member;
    }
    std::unique_ptr<SecretStore> makeSecrets() const;
    std::unique_ptr<PasskeyAuthenticator> makeAuthenticator();
    std::unique_ptr<CacheStore> openCache() const;
    // Asks the cache whether it replaced a damaged file and, if so, prepares the notice for the owner.
    void reportDamagedCache();
    // Shows the notice waiting for a window, once there is one.
    void showStartupNotice();
    std::unique_ptr<Preferences> makePreferences() const;
    void announceRequests();
    bool isTarget(const QObject* window) const;
    ChatServices chatServices();
    // Files `chat` under `key` (replacing what the key held) and follows its phase.
    void fileChat(const QString& key, ChatViewModel* chat);
    // Removes `key`; a view model no key holds any more is deleted from the event loop.
    void unfileChat(const QString& key);
    void updateStreaming();

    const LaunchOptions m_options;
    Clock* m_clock;
    QStringList m_buildOrder;
    // ---- the graph, built in this order by the constructor ----
    std::unique_ptr<ToastCenter> m_toasts;
    std::unique_ptr<CompletionNotifier> m_notifications;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<HTTPTransport> m_ownTransport; // absent when a transport was given
    HTTPTransport* m_transport = nullptr;
    std::unique_ptr<APIClient> m_api;
    std::unique_ptr<PasskeyCodeDialog> m_codePrompt;
    std::unique_ptr<SecurityKeyDialog> m_keyPrompt;
    std::unique_ptr<PasskeyAuthenticator> m_ownAuthenticator; // absent when an authenticator was given
    PasskeyAuthenticator* m_authenticator = nullptr;
    std::unique_ptr<AuthService> m_auth;
    QString m_dataDirectory;
    std::unique_ptr<CacheStore> m_cache;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Connectivity> m_connectivity;
    std::unique_ptr<GenerationEngine> m_engine;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<ConversationStore> m_conversations;
    std::unique_ptr<CatalogStore> m_catalog;
    std::unique_ptr<AttachmentService> m_files;
    std::unique_ptr<DraftOutbox> m_outbox;
    std::unique_ptr<SyncClient> m_syncClient;
    std::unique_ptr<SyncCoordinator> m_sync;

    // ---- state ----
    bool m_started = false;
    QList<QPointer<QObject>> m_mainWindows; // most recently active first
    std::optional<NavigationRequest> m_navigationRequest;
    std::optional<QString> m_pendingComposerText;
    QList<QUrl> m_pendingFiles;
    SettingsTab m_settingsTab = SettingsTab::general;
    std::function<bool()> m_isApplicationActive;
    std::vector<std::pair<QString, std::function<void()>>> m_signOutSteps;
    QHash<QString, QPointer<ChatViewModel>> m_chats; // the registry
    HiddenChats m_hiddenChats;                       // those of its chats no screen shows
    QSet<QString> m_streaming;
    std::optional<QString> m_startupNotice; // waits for the first main window
};

} // namespace parlane
