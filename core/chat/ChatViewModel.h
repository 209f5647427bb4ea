#pragma once
// ChatViewModel: the state and behaviour of one open chat — a conversation the server knows, or a new
// chat without one yet. The chat screen, its transcript, the composer, the side panels and the quick
// chat share one instance per registry key; it outlives the screens that show it.
//
// Main thread only. Each observed field has a signal, emitted only when a write changes the value
// (by the value's equality); writing the value a field holds is silent. The setters are public
// because the composer and the panels write through them.
//
// Loading: start() shows the cached detail, then loads the server's; load() asks the server again
// (sync, panels, the end of a turn). Loads are Calls bound to this object. Of overlapping loads the
// newest wins: starting one aborts the one in flight, whose answer is then neither applied nor
// stored. `finished` callbacks of superseded loads run when the newest one ends. A load that ends
// without an answer (aborted, or cancelled underneath) changes nothing but isLoading, and lets
// start() run again when no load has answered since.
#include "api/Call.h"
#include "chat/ChatServices.h"
#include "chat/PendingAttachment.h"
#include "chat/TurnSettings.h"
#include "models/AIModel.h"
#include "models/AppliedParameters.h"
#include "models/Conversation.h"
#include "models/ConversationDetail.h"
#include "models/Message.h"
#include "models/RouteSuggestion.h"
#include "streaming/GenerationPhase.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

struct APIError;

class ChatViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isFromCache READ isFromCache WRITE setIsFromCache NOTIFY isFromCacheChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)

public:
    using Finished = std::function<void()>;

    // The texts shown instead of the transcript after a failed load.
    static QString offlineText(); // "Hors ligne : cette conversation n'est pas dans le cache local."
    static QString goneText();    // "Cette conversation n'existe plus."

    // `conversationId` none: a new chat. Reads nothing and sends nothing; the settings start from the
    // preferences.
    ChatViewModel(std::optional<QString> conversationId, ChatServices services, QObject* parent = nullptr);
    ~ChatViewModel() override;

    const ChatServices& services() const { return m_services; }

    // ---- observed state ----
    const std::optional<QString>& conversationId() const { return m_conversationId; }
    void setConversationId(std::optional<QString> id);
    // The summary of the last applied detail (or the one made when the server assigns an id).
    const std::optional<Conversation>& conversation() const { return m_conversation; }
    void setConversation(std::optional<Conversation> conversation);
    // Every branch of the conversation, as last applied.
    const std::optional<ConversationDetail>& detail() const { return m_detail; }
    void setDetail(std::optional<ConversationDetail> detail);
    // The transcript: the visible branch, plus the user message of a turn in progress.
    const QList<Message>& messages() const { return m_messages; }
    void setMessages(QList<Message> messages);
    // The answer being streamed.
    const std::optional<Message>& live() const { return m_live; }
    void setLive(std::optional<Message> live);
    GenerationPhase phase() const { return m_phase; }
    void setPhase(GenerationPhase phase);
    // True while start() loads a known conversation.
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool loading);
    // Shown instead of the transcript after a failed load.
    const std::optional<QString>& loadFailed() const { return m_loadFailed; }
    void setLoadFailed(std::optional<QString> text);
    // The shown detail comes from the cache, or the last load failed for want of network.
    bool isFromCache() const { return m_isFromCache; }
    void setIsFromCache(bool fromCache);
    const std::optional<QString>& errorBanner() const { return m_errorBanner; }
    void setErrorBanner(std::optional<QString> text);
    const std::optional<QString>& warning() const { return m_warning; }
    void setWarning(std::optional<QString> text);
    const QList<AppliedParameters::Ignored>& ignoredNotice() const { return m_ignoredNotice; }
    void setIgnoredNotice(QList<AppliedParameters::Ignored> ignored);
    const std::optional<RouteSuggestion>& suggestion() const { return m_suggestion; }
    void setSuggestion(std::optional<RouteSuggestion> suggestion);
    // The composer's text.
    const QString& draft() const { return m_draft; }
    void setDraft(const QString& draft);
    // The attachments of the next turn.
    const QList<PendingAttachment>& pending() const { return m_pending; }
    void setPending(QList<PendingAttachment> pending);
    // The settings of the next turn.
    const TurnSettings& settings() const { return m_settings; }
    void setSettings(const TurnSettings& settings);
    // The conversation's project, or the one chosen for a new chat.
    const std::optional<QString>& projectId() const { return m_projectId; }
    void setProjectId(std::optional<QString> projectId);
    // The message the transcript is asked to bring into view.
    const std::optional<QString>& scrollTarget() const { return m_scrollTarget; }
    void setScrollTarget(std::optional<QString> id);

    // ---- plain state ----
    // A key of this view model's own, used when its registry entry moves to a new conversation id.
    const QString& draftKey() const { return m_draftKey; }
    // Where the transcript was left.
    const std::optional<QString>& savedScrollId() const { return m_savedScrollId; }
    void setSavedScrollId(std::optional<QString> id) { m_savedScrollId = std::move(id); }
    // Called with the new id when the server assigns one; set by the chat screen before start().
    std::function<void(const QString& conversationId)> onConversationCreated;
    // start() has run (and not been undone by a load that ended unanswered).
    bool didLoad() const { return m_didLoad; }

    // ---- starting and loading ----
    // Once: the catalogue's defaults, then for a conversation its cached detail and its server detail;
    // for a new chat `launchText` (what its window was asked to show) as the draft, or else the
    // server's draft of its scope while the composer is empty.
    void start(std::optional<QString> launchText = std::nullopt);
    // Asks the server for the conversation's detail and applies it (nothing without a conversation id).
    // With `resumeLive`, a run the server is still producing is followed when the chat is idle.
    void load(bool resumeLive, QObject* context = nullptr, Finished finished = {});
    // Aborts the running start or load: isLoading clears, nothing else changes.
    void stopLoading();
    // Shows `detail`: every branch, the visible one as the transcript (during a turn without the answer
    // being streamed), its model for the next turn; from the server also its draft into an empty
    // composer and its summary into the conversation list.
    void applyDetail(const ConversationDetail& detail, bool fromCache);

    // ---- the next turn's settings ----
    // Keeps a known, chat-usable model; otherwise takes the conversation's model, or the settings' own,
    // as resolved by the catalogue. Only the model changes.
    void applyDefaults();
    // The model of the next turn, in manual routing without a preset; an effort the model does not
    // offer is cleared, and a suggestion naming this model is dismissed.
    void setModel(const AIModel& model);

    // ---- drafts ----
    // The key of the chat's draft on the server: the conversation id, "new:" + the project id, or "new".
    QString draftScope() const;
    // Appends each attachment not already ready in `pending`, as ready.
    void applyDraftAttachments(const QList<Attachment>& attachments);

    // ---- derived ----
    bool isEmpty() const { return m_messages.isEmpty() && !m_live; }
    // The transcript, followed by the live answer.
    QList<Message> displayedMessages() const;
    // The sum of the displayed messages' costs, in dollars.
    double totalCost() const;
    // The versions of `message`: itself alone before a detail is loaded, else its siblings.
    QList<Message> versionsOf(const Message& message) const;
    void scrollTo(const QString& messageId) { setScrollTarget(messageId); }

signals:
    void conversationIdChanged();
    void conversationChanged();
    void detailChanged();
    void messagesChanged();
    void liveChanged();
    void phaseChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void isFromCacheChanged();
    void errorBannerChanged();
    void warningChanged();
    void ignoredNoticeChanged();
    void suggestionChanged();
    void draftChanged();
    void pendingChanged();
    void settingsChanged();
    void projectIdChanged();
    void scrollTargetChanged();

private:
    template <typename T> void assign(T& field, T value, void (ChatViewModel::*changed)());
    // The view model's own writes of the draft, which are not the owner's edits.
    void setDraftQuietly(const QString& draft);
    void startNewChat(std::optional<QString> launchText);
    void loaded(quint64 generation, Result<ConversationDetail, APIError> answer);
    void stored(quint64 generation, const std::optional<QString>& liveRun);
    // A failed load, by the error's kind; false when it gave no answer (cancelled underneath).
    bool failed(const APIError& error);
    void endLoad(bool answered);
    // The conversation's model becomes the next turn's when usable and chosen by hand.
    void adoptModel(const Conversation& conversation);
    void updateList(const Conversation& conversation);
    // Follows a run the server is still producing.
    void resumeRun(const QString& runId);

    ChatServices m_services;

    std::optional<QString> m_conversationId;
    std::optional<Conversation> m_conversation;
    std::optional<ConversationDetail> m_detail;
    QList<Message> m_messages;
    std::optional<Message> m_live;
    GenerationPhase m_phase = GenerationPhase::Idle;
    bool m_isLoading = false;
    std::optional<QString> m_loadFailed;
    bool m_isFromCache = false;
    std::optional<QString> m_errorBanner;
    std::optional<QString> m_warning;
    QList<AppliedParameters::Ignored> m_ignoredNotice;
    std::optional<RouteSuggestion> m_suggestion;
    QString m_draft;
    QList<PendingAttachment> m_pending;
    TurnSettings m_settings;
    std::optional<QString> m_projectId;
    std::optional<QString> m_scrollTarget;
    std::optional<QString> m_savedScrollId;
    const QString m_draftKey;
    bool m_didLoad = false;
    bool m_suppressDraftSave = false;

    // ---- loading ----
    Call m_cacheCall; // start's read of the cached detail
    Call m_loadCall;  // the newest load's current step: the server, then the cache write
    Call m_draftCall; // a new chat's server draft
    quint64 m_loadGeneration = 0;
    quint64 m_serverDetails = 0; // server details applied so far
    bool m_loadRunning = false;  // from start() or load() until the newest load ends
    bool m_loadAnswered = false; // a load has answered since start()
    bool m_resumeWanted = false; // a running load, or one it superseded, asked to follow a live run
    QList<std::function<void()>> m_loadWaiters;
};

} // namespace parlane
