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
//
// Turns: send() and the message operations (regenerate, edit, approve, follow-up) start one turn at a
// time, only while `phase` is idle. The user message shows at once under a "tmp_" id; the engine's
// updates are handled strictly in order (an update whose handling waits — a resync's reload — holds
// the later ones), folded into the answer and published into `live` at most every 33 ms. Every end
// brings the chat to rest and reconciles with the server: the answer kept, the conversation reloaded,
// an unsent message and what it replaced put back, the list refreshed, a completion notice. stop()
// ends a turn early; told to the server, it cancels the run once the stream has named it. A new chat's
// send while such a stopped turn may still name the conversation waits for the name, so that both turns
// are in one conversation.
//
// Drafts: each change of `draft` by the owner is saved on the server 0.9 s later under draftScope()
// (queued in the outbox when the network is down) and, past 1.4 s, asks for a model suggestion.
//
// Content: a chat lives as long as its registry entry, but its conversation's messages only while
// they are needed. The screens that show it say so (addViewer); once none does, and the chat is at
// rest — no turn, no load, nothing unsent in its composer — it may let go of its detail, its messages
// and the last answer it streamed, and start() loads them again, cache first, when it is shown next.
// The two most recently hidden chats of the environment that could let go keep theirs, so that going
// back to a conversation just left shows it at once (HiddenChats, shared through the services); an
// older one lets go once it is at rest. The summary, the composer, the settings and the reading
// position always stay.
#include "api/APIError.h"
#include "api/Call.h"
#include "chat/ChatServices.h"
#include "chat/PendingAttachment.h"
#include "chat/TurnSettings.h"
#include "models/AIModel.h"
#include "models/AppliedParameters.h"
#include "models/ClockTimer.h"
#include "models/Conversation.h"
#include "models/ConversationDetail.h"
#include "models/Message.h"
#include "models/RouteSuggestion.h"
#include "models/ServerDraft.h"
#include "streaming/ChatEvent.h"
#include "streaming/GenerationPhase.h"
#include "streaming/GenerationUpdate.h"
#include "streaming/MessageAccumulator.h"
#include "streaming/TurnEndpoint.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace parlane {

class GenerationTurn;

class ChatViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isFromCache READ isFromCache WRITE setIsFromCache NOTIFY isFromCacheChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)

public:
    using Finished = std::function<void()>;
    // Gives the new conversation's id, or none when the branch could not be made.
    using Forked = std::function<void(const std::optional<QString>& conversationId)>;

    // The throttle of `live` and the pauses before a draft save, a model suggestion and the reload
    // after a stop told to the server.
    static constexpr std::chrono::milliseconds flushInterval{33};
    static constexpr std::chrono::milliseconds draftSaveDelay{900};
    static constexpr std::chrono::milliseconds suggestionDelay{1400};
    static constexpr std::chrono::milliseconds reloadAfterCancel{600};
    // How long a turn stopped before the server named its run (and conversation) is still read,
    // unapplied, for those names.
    static constexpr std::chrono::milliseconds stopNamingLimit{10'000};
    // A text shorter than this (in characters) asks for no model suggestion.
    static constexpr qsizetype suggestionMinimumCharacters = 24;
    // What one streamed answer may make the chat hold: its text and, apart, its reasoning, each in
    // characters (a hundred thousand, some 25,000 words: past any answer a model writes, and laid out
    // in well under a tenth of a second), and parts. Past any of them the rest is not taken and the
    // warning liveCapText() says so. A conversation's title keeps at most maxTitleCharacters
    // characters, "…" marking the cut.
    static constexpr qsizetype maxLiveCharacters = 100'000;
    static constexpr qsizetype maxLiveParts = 2'000;
    static constexpr qsizetype maxTitleCharacters = 200;
    static QString liveCapText();

    // The texts shown instead of the transcript after a failed load.
    static QString offlineText(); // "Hors ligne : cette conversation n'est pas dans le cache local."
    static QString goneText();    // "Cette conversation n'existe plus."
    // Shown when a turn broke off and the server kept no trace of the owner's message, which is put
    // back in the composer.
    static QString lostTurnText();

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
    // The composer's text. A change saves it (scheduleDraftSave) and updates the suggestion.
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
    // Aborts the chat's own requests in flight: the running start or load, the server draft being
    // read, the draft saves waiting or on their way (so none lands in the outbox after a sign-out), the
    // suggestion request, a stopped turn still read for its names and the reload after a cancel.
    // isLoading clears; nothing else changes. For sign-out and a deleted conversation, after stop().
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

    // ---- turns ----
    // Whether the composer may send: idle, no attachment uploading, and a text or a ready attachment.
    bool canSend() const;
    // Some pending attachment is still uploading.
    bool isUploading() const;
    // Sends the composer's trimmed text and ready attachments as a new turn (nothing unless canSend):
    // the user message shows at once, the composer empties (without a draft save, and the scope's
    // queued draft is dropped), failed attachments stay, the settings become the new chats' defaults.
    void send();
    // Ends the running turn now (nothing while idle): the partial answer stays, marked cancelled.
    // With `notifyServer` the run is cancelled on the server and the chat reloads 0.6 s later; a
    // turn stopped before the server named its run (and, for a new chat, its conversation) is read
    // on, unapplied, until it has (at most stopNamingLimit), so the cancel names the run and a new
    // chat keeps its conversation. Without it (sign-out, a deleted conversation, sync) nothing is
    // sent.
    void stop(bool notifyServer);
    // The three operations on a message take a copy of it: the message given is usually one of
    // `messages`, which they change.
    //
    // Asks again for `answer` (an assistant message), with `modelId` instead of the chat's model when
    // given; the answer and what follows it leave the transcript. The chat's settings do not change.
    void regenerate(Message answer, const std::optional<QString>& modelId = std::nullopt);
    // Sends `text` (trimmed, not empty) in place of the user message `message`, keeping its other
    // parts; the message and what follows it leave the transcript.
    void editAndResend(Message message, const QString& text);
    // Decides on the tool calls `answer` asks to run; what follows the answer leaves the transcript and
    // the continuation streams under it.
    void approve(Message answer, const QStringList& approved, const QStringList& denied);
    // Sends a proposed follow-up question as a turn of its own: the composer's text and attachments
    // stay where they are.
    void followUp(const QString& text);
    // Makes `message`'s branch the visible one on the server, then reloads; a failure is shown as an
    // error. Nothing for a new chat or during a turn. `finished` runs at the end, while `context` lives.
    void activateBranch(const Message& message, QObject* context = nullptr, Finished finished = {});
    // A new conversation copying this one up to `message`, with an optional label; once the
    // conversation list is refreshed `done` gets its id (none after a failure, shown as an error, or
    // for a new chat). Allowed during a turn.
    void fork(const Message& message, const std::optional<QString>& label, QObject* context, Forked done);
    // Applies one event of the running turn's stream and publishes the answer within flushInterval.
    // The turn calls it for each event, in order; it is public so a recorded stream can be replayed
    // into a chat. A resync reloads first and starts the answer over when the reload is done.
    void handleEvent(const ChatEvent& event);

    // ---- drafts and the model suggestion ----
    // The key of the chat's draft on the server: the conversation id, "new:" + the project id, or "new".
    QString draftScope() const;
    // Appends each attachment not already ready in `pending`, as ready.
    void applyDraftAttachments(const QList<Attachment>& attachments);
    // Saves the composer (text as typed, ready attachments) draftSaveDelay from now, replacing a save
    // not yet made; a save that fails for want of network waits in the outbox. Nothing while the view
    // model writes the draft itself. Runs on every owner's change of `draft`.
    void scheduleDraftSave();
    // Takes the server's draft of the scope into a composer still empty, with its attachments, without
    // saving it back (after start(), while idle). `finished` runs at the end, while `context` lives.
    void pullServerDraft(QObject* context = nullptr, Finished finished = {});
    // Puts `text` into the composer, on a line of its own after what it holds.
    void insertText(const QString& text);
    // Asks which model suits the composer's text, suggestionDelay after its last change, in manual
    // routing without a preset, for texts of suggestionMinimumCharacters or more that are not a slash
    // command; otherwise dismisses the suggestion. Runs on every change of `draft`.
    void updateSuggestion();

    // ---- the next turn's attachments ----
    // The limits are the catalogue's (files per message, megabytes per file); every refusal is an error
    // toast. Files still being prepared hold their place, so files added one at a time never pass the
    // limit. Each prepared file is uploaded at once (startUpload).
    //
    // Adds local files, in order, as far as there is room.
    void addFiles(const QList<QUrl>& files);
    // Adds pasted bytes under `fileName` when there is room.
    void addData(const QByteArray& data, const QString& fileName);
    // Takes the entry out of `pending`; a ready one is deleted on the server. An entry still uploading
    // is deleted on the server once its upload ends. Saves the draft.
    void removeAttachment(const PendingAttachment& entry);
    // Appends an uploading entry for `file` and uploads it to the conversation (else the project): it
    // ends ready with the server's record (and a draft save), or failed with the reason.
    void startUpload(const UploadFile& file);
    // Sets the entry's state; nothing when it is gone, nor when a late progress would undo ready.
    void setAttachmentState(const QUuid& entryId, const PendingAttachment::State& state);
    // Files being prepared, not yet in `pending`.
    int preparingCount() const { return m_preparing; }

    // ---- being shown ----
    // `viewer` (a screen) shows the chat until it is destroyed or calls removeViewer; a viewer counts
    // once however often it is added. Only a chat that has been shown lets go of its content.
    void addViewer(QObject* viewer);
    void removeViewer(QObject* viewer);
    bool isShown() const { return !m_viewers.isEmpty(); }
    // The chat let go of its conversation's content, unseen and at rest; the next start() loads it.
    bool isReleased() const { return m_released; }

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
    // Takes a detail known to differ from the one held (no comparison: a long one takes milliseconds).
    void replaceDetail(std::optional<ConversationDetail> detail);
    // A viewer is gone: with none left the chat becomes the most recently hidden.
    void viewerLeft();
    // Looks, from the event loop, whether the chat can let go of its content now.
    void scheduleRelease();
    bool canRelease() const;
    // Lets go of the content of the hidden chats past the most recently hidden ones that could.
    void releaseColdChats();
    void releaseContent();
    // The conversation's model becomes the next turn's when usable and chosen by hand.
    void adoptModel(const Conversation& conversation);
    void updateList(const Conversation& conversation);
    // Upserts `conversation` into the list with the list's project name and colour.
    void upsertListed(Conversation conversation);
    // While the server has not named the optimistic user message, a detail keeps it in the transcript.
    void keepOptimisticMessage(QList<Message>& visible) const;

    // ---- turns (one file per family: send, events, end, stop, operations) ----
    // What send() took out of the composer (or the text an edit or follow-up sent), put back when the
    // turn does not reach the server.
    struct FailedDraft {
        QString text;
        QList<PendingAttachment> attachments;
    };
    // A turn stopped before the server named its run or conversation, read on until it has.
    struct StoppedTurn {
        QPointer<GenerationTurn> turn;
        std::optional<QString> runId;
        std::optional<QString> answerId;
        // What the turn would put back were it not sent after all.
        std::optional<QString> optimisticId;
        std::optional<FailedDraft> failedDraft;
        QList<Message> removed;
    };
    // A queued update of the turn; none stands for the turn's stopped() (no end state).
    using TurnUpdate = std::optional<GenerationUpdate>;

    // The id of a user message shown before the server names it: "tmp_" and an upper-case UUID.
    static QString temporaryMessageId();
    void sendTurn(const QString& text, const QList<PendingAttachment>& ready, bool fromComposer);
    Message optimisticMessage(const QString& id, const std::optional<QString>& parentId,
                              QList<MessagePart> parts) const;
    void rememberSettings();
    // Forgets what a previous turn left to put back, before a turn that is not a send.
    void beginOperation(QList<Message> removed);
    void startStream(TurnEndpoint kind, JSONValue::Object body, const std::optional<QString>& parentId);
    // Follows a run the server is still producing, from its first event.
    void resumeRun(const QString& runId);
    void follow(GenerationTurn* turn);
    void dropTurn();
    // The update queue.
    void enqueue(quint64 generation, TurnUpdate update);
    void runUpdates();
    // A resync holds the queue until its reload is done.
    void applyUpdate(const TurnUpdate& update);
    void fold(const ChatEvent& event);
    // False for an event that would take the live answer past its caps (warning once).
    bool withinLiveCaps(const ChatEvent& event);
    void resync(std::function<void()> done);
    void scheduleFlush();
    void flushNow();
    // The server named the conversation: adopted by a new chat; the optimistic message takes its id.
    void adoptConversation(const QString& id, bool provisional);
    // True when the optimistic message was found (and renamed, or dropped for the server's copy).
    bool nameUserMessage(std::optional<QString>& optimisticId, const QString& userMessageId,
                         const QString& conversationId);
    void renameConversation(const QString& title);
    // Ending.
    void finishTurn(const GenerationEnd& end);
    // `reloaded` runs once the conversation is reloaded, before the completion is announced.
    void finishAnswered(const std::optional<Message>& answer, Finished reloaded = {});
    void finishLost(const std::optional<Message>& answer, const std::optional<QString>& optimisticId,
                    const FailedDraft& failed);
    void restoreUnsentTurn(const std::optional<QString>& optimisticId, std::optional<FailedDraft> failed,
                           const QList<Message>& removed);
    void restoreComposer(const FailedDraft& failed);
    void endTurnState();
    void refreshListAfterTurn();
    // Stopping.
    void comeToRest(bool notifyServer);
    void cancelOnServer(const std::optional<QString>& runId, const std::optional<QString>& answerId,
                        bool reload);
    void readStoppedTurn(const TurnUpdate& update);
    // The names are known, or the wait is over: the stopped turn is dropped, the run cancelled.
    void settleStoppedTurn();
    std::unique_ptr<StoppedTurn> releaseStoppedTurn();
    // Sends the held send once nothing can name its conversation any more.
    void sendHeldTurn();
    // A held send stopped before it went out: taken back like a turn that was never sent.
    void dropHeldSend();
    // Operations.
    QList<Message> cutTranscript(const QString& messageId, bool keepMessage);
    JSONValue::Object withOptions(JSONValue::Object body, const TurnSettings& settings) const;
    // Drafts and suggestions.
    void keepUnreadDraftAttachments(const ServerDraft& draft);
    void takeServerDraft(const ServerDraft& draft);
    void askForSuggestion(const QString& text);
    // Attachments.
    int attachmentRoom() const;
    void prepare(const UploadSource& source);
    void uploaded(const QUuid& entryId, const Result<QList<Attachment>, APIError>& answer);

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
    Call m_cacheCall;            // start's read of the cached detail
    bool m_cacheReading = false; // start's read of the cached detail has not answered yet
    // A load that failed while the cached copy was still being read: its generation and error.
    std::optional<std::pair<quint64, APIError>> m_failureAfterCache;
    Call m_loadCall;  // the newest load's current step: the server, then the cache write
    Call m_draftCall; // a new chat's server draft
    quint64 m_loadGeneration = 0;
    quint64 m_serverDetails = 0; // server details applied so far
    bool m_loadRunning = false;  // from start() or load() until the newest load ends
    bool m_loadAnswered = false; // a load has answered since start()
    bool m_resumeWanted = false; // a running load, or one it superseded, asked to follow a live run
    QList<std::function<void()>> m_loadWaiters;

    // ---- content ----
    // The detail's messages by parent, for versionsOf: every row of the transcript asks for its versions,
    // and a long conversation has thousands of messages. Made on first use after each new detail.
    mutable QHash<QString, QList<qsizetype>> m_siblings;
    mutable bool m_siblingsIndexed = false;
    // `messages` is the applied detail's visible branch, untouched since (nothing kept out or in).
    bool m_messagesAsApplied = false;
    QList<QPointer<QObject>> m_viewers;
    // Only a chat that was shown lets go: one no screen ever showed (a test's, a palette's) keeps all.
    bool m_wasShown = false;
    bool m_releaseQueued = false;
    bool m_released = false;

    // ---- the turn ----
    QPointer<GenerationTurn> m_turn;
    quint64 m_turnGeneration = 0; // moves at every start and rest, so late continuations drop out
    std::deque<TurnUpdate> m_updates;
    bool m_updatesHeld = false; // an update's handling is waiting (a resync's reload)
    bool m_handlingUpdates = false;
    MessageAccumulator m_accumulator;
    qsizetype m_liveTextCharacters = 0;      // text the live answer took
    qsizetype m_liveReasoningCharacters = 0; // and reasoning
    bool m_liveCut = false;                  // a cap held an event back
    std::optional<QString> m_runId;
    std::optional<QString> m_optimisticId;
    std::optional<FailedDraft> m_failedDraft;
    QList<Message> m_removed;    // what a regenerate, edit or approve took out of the transcript
    bool m_composerKept = false; // the turn left the composer alone (a follow-up)
    ClockTimer m_flushTimer{m_services.clock};
    std::unique_ptr<StoppedTurn> m_stopped;
    // A new chat's send made while a stopped turn may still name the conversation: its body, held until
    // the name comes or the stopped turn is over, so the send joins that conversation.
    std::optional<JSONValue::Object> m_heldSend;
    ClockTimer m_stopDeadline{m_services.clock};
    ClockTimer m_reloadAfterCancel{m_services.clock};

    // ---- drafts and the suggestion ----
    ClockTimer m_draftTimer{m_services.clock};
    QList<Call> m_draftSaves; // saves on their way; a newer one does not abort an older one
    // Attachment ids of the scope's server draft this client could not read: kept in every save of
    // that scope, so a save never deletes them.
    QString m_unreadDraftScope;
    QStringList m_unreadDraftAttachmentIds;
    ClockTimer m_suggestionTimer{m_services.clock};
    Call m_suggestionCall;
    QString m_suggestionFor;

    // ---- attachments ----
    int m_preparing = 0; // files handed to prepareUpload and not back yet
};

} // namespace parlane
