#pragma once
// ConversationStore: the application's one list of conversation summaries, shared by every window,
// the command palette, the tray, the chats and sync. It shows the offline cache first and then the
// server's list under the owner's filter (kept in the preferences), takes single changed
// conversations from anywhere (upsert), and changes conversations optimistically.
//
// Main thread only. Every asynchronous operation returns at once; `finished` / `done` run from the
// event loop while their `context` lives (a null context asks for no call).
//
// Loads never fail and never report: a network failure marks the list stale and shows the cache.
// Stale answers never land: every list request is numbered, and an answer applies only while its
// load's ticket (`generation`, advanced by refresh() and reset()) is current and no newer request's
// answer has been applied — the newest request wins whatever the arrival order, also between quiet
// reloads. The cache fallbacks follow the same rule when their read returns.
//
// update() and deleteConversation() show their change at once and report the server's refusal to the
// caller. A refusal takes back only that conversation, and only while the list still shows what the
// refused change made of it: changes confirmed or made meanwhile are kept.
#include "api/APIClient.h"
#include "api/ConversationPatch.h"
#include "models/Conversation.h"
#include "models/ConversationFilter.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace parlane {

class CacheStore;
class Preferences;

class ConversationStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isStale READ isStale NOTIFY isStaleChanged)

public:
    using Finished = std::function<void()>;
    using Done = APIClient::Done<void>;

    // One date group of the sidebar.
    struct Section {
        QString id; // "pinned", "today", "week", "month", "older"
        QString
            title; // "Épinglées", "Aujourd'hui", "7 derniers jours", "30 derniers jours", "Plus anciennes"
        QList<Conversation> items;
        bool operator==(const Section&) const = default;
    };

    // The most conversations asked of the server, and read from the cache.
    static constexpr int serverLimit = 300;
    static constexpr int cacheLimit = 500;
    // The week and month bounds of the sections: fixed 24-hour days before the start of today.
    static constexpr qint64 weekSeconds = 604'800;
    static constexpr qint64 monthSeconds = 2'592'000;

    // `api`, `cache` (null: the application runs without one) and `preferences` must outlive the store.
    ConversationStore(APIClient& api, CacheStore* cache, Preferences& preferences, QObject* parent = nullptr);
    ~ConversationStore() override;

    // ---- state ----
    const QList<Conversation>& items() const { return m_items; }
    // True while a refresh waits for the server.
    bool isLoading() const { return m_loading; }
    // True after a refresh failed for want of network, until a server list is applied or a reset.
    bool isStale() const { return m_stale; }
    ConversationFilter filter() const { return m_filter; }
    // A different filter is stored in the preferences, then a refresh starts from the event loop; the
    // previous filter's items stay until it applies an answer. The current filter changes nothing.
    void setFilter(ConversationFilter filter);
    // Advanced by refresh() and reset(); a load applies its answer only while its ticket is current.
    quint64 generation() const { return m_generation; }
    // Counts the changes of items(): each itemsChanged adds one.
    quint64 itemsVersion() const { return m_itemsVersion; }
    // A change of one conversation that left every other where it was in the order: the one now at `to`
    // was at `from` (the same place when it only changed). A view of a long list that followed the
    // version before `version` can apply it instead of comparing the whole list.
    struct ItemMove {
        quint64 version = 0; // the itemsVersion() this change made
        qsizetype from = -1;
        qsizetype to = -1;
    };
    // The last change made by one conversation's move, whatever came after it: compare its version.
    const ItemMove& lastMove() const { return m_lastMove; }

    // ---- loading ----
    // The cached list first when the list is empty or stale; then the server's list (at most 300),
    // written to the cache. Never fails.
    void refresh(QObject* context = nullptr, Finished finished = {});
    // The server's list without the loading flag or the cache first; under "all" also written to the
    // cache. Never fails; a failure changes nothing.
    void refreshQuietly(QObject* context = nullptr, Finished finished = {});
    // Empties the list, clears isStale and isLoading and makes every answer in flight stale.
    void reset();

    // ---- single conversations ----
    std::optional<Conversation> findConversation(const QString& id) const;
    // Replaces every copy of the conversation by one in its sorted place when it belongs to the filter
    // (none when it does not), and stores it in the cache without waiting.
    void upsert(const Conversation& conversation);
    // Shows the patch at once (title, flags, archiving, project; the model and branch label only on the
    // server), sends it, then shows the server's answer. The server's error reaches `done`.
    void update(const QString& id, const ConversationPatch& patch, QObject* context = nullptr,
                Done done = {});
    // Removes the conversation at once, asks the server, then removes it from the cache. The server's
    // error reaches `done`, and the conversation comes back in its place unless something brought it
    // back meanwhile.
    void deleteConversation(const QString& id, QObject* context = nullptr, Done done = {});

    // ---- reading ----
    // Whether a conversation belongs to a filter: archived exactly under "archived"; a favourite under
    // "favorites", pinned under "pinned".
    static bool belongs(const Conversation& conversation, ConversationFilter filter);
    // The list order: pinned first, then the later activity (last message, else creation).
    static bool comesBefore(const Conversation& left, const Conversation& right);
    // The non-empty date groups of items(), in their fixed order, each keeping the list's order. Today
    // starts at the start of the day holding `now` in `zone`.
    QList<Section> sections(const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    static QList<Section> sections(const QList<Conversation>& items, const QDateTime& now,
                                   const QTimeZone& zone);
    // The same groups as positions in `items`, copying no conversation (for views of long lists).
    struct SectionPositions {
        QString id;
        QString title;
        QList<qsizetype> positions;
        int group = 0; // sectionGroup() of its conversations
    };
    static QList<SectionPositions> sectionPositions(const QList<Conversation>& items, const QDateTime& now,
                                                    const QTimeZone& zone);
    // Where the date groups start for `now` in `zone`, in milliseconds since the epoch.
    struct SectionBounds {
        qint64 today = 0;
        qint64 week = 0;
        qint64 month = 0;
        bool operator==(const SectionBounds&) const = default;
    };
    static SectionBounds sectionBounds(const QDateTime& now, const QTimeZone& zone);
    // The groups for bounds already worked out.
    static QList<SectionPositions> sectionPositions(const QList<Conversation>& items,
                                                    const SectionBounds& bounds);
    // The group a conversation falls in, in the groups' fixed order: 0 pinned, 1 today, 2 week,
    // 3 month, 4 older. The list order never puts a later group before an earlier one.
    static int sectionGroup(const Conversation& conversation, const SectionBounds& bounds);

signals:
    void itemsChanged();
    void isLoadingChanged();
    void isStaleChanged();
    void filterChanged();

private:
    // One conversation's optimistic changes still unanswered, in the order they started, and what the
    // list showed of it before the first (absent: not listed) with its position then.
    struct InFlight {
        struct Step {
            quint64 number = 0;
            std::optional<Conversation> shown; // what the list showed right after this change
            bool refused = false;
            bool answered = false;
        };
        QList<Step> steps;
        std::optional<Conversation> before;
        qsizetype beforeIndex = 0;
    };
    using ListAnswer = Result<QList<Conversation>, APIError>;

    // The activity date in milliseconds, without copying the date.
    static qint64 activityMs(const Conversation& conversation) {
        return (conversation.lastMessageAt ? *conversation.lastMessageAt : conversation.createdAt)
            .toMSecsSinceEpoch();
    }

    void setItems(QList<Conversation> items);
    // Counts the change of items() and says so.
    void announceItems();
    // Hashes every item's id again.
    void hashIds();
    void setLoading(bool loading);
    void setStale(bool stale);
    qsizetype indexOf(const QString& id) const;
    // The list part of upsert(): no cache write.
    void place(const Conversation& conversation);
    // Shows `value` for the conversation `id` (absent: not listed), at `index` when given, else in its
    // sorted place.
    void show(const QString& id, const std::optional<Conversation>& value, std::optional<qsizetype> index);

    void askServer(quint64 ticket, ConversationFilter filter, quint64 epoch, const Finished& end);
    void refreshAnswered(quint64 ticket, quint64 request, ConversationFilter filter, quint64 epoch,
                         ListAnswer answer, const Finished& end);
    void fallBackToCache(quint64 ticket, quint64 request, ConversationFilter filter, const Finished& end);
    // Whether the answer of `request` made under `ticket` may be applied; records it as the newest.
    bool accept(quint64 ticket, quint64 request);
    // Writes an applied server list of `filter` to the cache under `epoch`, then `next`.
    void writeList(ConversationFilter filter, const QList<Conversation>& list, quint64 epoch, Finished next);

    void settleUpdate(const QString& id, quint64 number, const Result<Conversation, APIError>& answer);

    APIClient* m_api;
    CacheStore* m_cache;
    Preferences* m_preferences;

    QList<Conversation> m_items;
    QList<size_t> m_idHashes; // qHash of each item's id, in the items' order: a search reads these first
    quint64 m_itemsVersion = 0;
    ItemMove m_lastMove;
    bool m_inListOrder = true; // m_items is in list order (kept by place(), checked by setItems())
    bool m_loading = false;
    bool m_stale = false;
    ConversationFilter m_filter;
    quint64 m_generation = 0;
    quint64 m_requests = 0;       // numbers the list requests
    quint64 m_appliedRequest = 0; // the request whose answer the list shows
    quint64 m_resets = 0;         // answers to changes asked before a reset are dropped
    quint64 m_changeCount = 0;    // numbers the optimistic changes
    QHash<QString, InFlight> m_changes;
};

} // namespace parlane
