#pragma once
// SearchModel: the search behind one sidebar's search field. Each change of the window's search text
// comes here (update); a text of at least two characters, once it has stayed unchanged for 0.28 s,
// sends two requests side by side: the conversation list for the text (its conversations become
// "title" hits) and the server's message search. Their answers make one list of hits, the title hits
// first. When either request fails, for whatever reason, the offline cache is searched instead and
// the results are marked offline.
//
// Only the newest search writes the model: every update starts a new generation, aborts the requests
// of the previous one and makes its late answers (the cache's included) change nothing. Main thread
// only; one per sidebar.
#include "api/Call.h"
#include "api/SearchFilters.h"
#include "models/Clock.h"
#include "models/Conversation.h"
#include "models/SearchHit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

namespace parlane {

class AppEnvironment;

class SearchModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)

public:
    // The quiet time before a search is sent: each keystroke starts it again.
    static constexpr std::chrono::milliseconds pause{280};
    // The most conversations asked for by title, and hits asked of the cache.
    static constexpr int conversationLimit = 20;
    static constexpr int cacheLimit = 40;

    explicit SearchModel(QObject* parent = nullptr);
    ~SearchModel() override;

    // The hits of the last search that ended, in the order they were delivered.
    const QList<SearchHit>& hits() const { return m_hits; }
    // From the moment a search is asked for until it ends or the text becomes too short.
    bool isSearching() const { return m_searching; }
    // The last hits came from the offline cache; changes only when a search ends.
    bool offline() const { return m_offline; }
    // The last hits came from the offline cache while a filter the cache cannot check was active
    // (provider, project, favourites, files): those hits may break it.
    bool offlineIgnoresFilters() const { return m_offlineIgnoresFilters; }
    // The advanced filters of the server search; they outlive searches.
    const SearchFilters& filters() const { return m_filters; }
    void setFilters(const SearchFilters& filters);

    // Starts the search for `query` (the text as typed) or, when fewer than two characters remain once
    // trimmed, stops searching: no hits, not searching, `offline` kept. Returns at once.
    void update(const QString& query, AppEnvironment& environment);

    // `text` without the tabs and space separators at its ends (line breaks stay) when at least two
    // user-perceived characters remain; none otherwise. The rule of both sending and showing results.
    static std::optional<QString> searchedText(const QString& text);
    // The hit a conversation whose title matches makes: "title:" + id, role "title", its title as
    // title and snippet, dated by its last activity.
    static SearchHit titleHit(const Conversation& conversation);
    // The filters sent to the server: semantic search only when the filters and the owner's
    // preference both ask for it.
    static SearchFilters sentFilters(SearchFilters filters, bool semanticPreference);
    // The cache's hits that keep to what the cache can check of `filters`: the author, the model and
    // the dates. Under any active filter, title hits go too, as in a server search.
    static QList<SearchHit> cacheHitsWithin(const QList<SearchHit>& hits, const SearchFilters& filters);
    // Whether `filters` holds a filter the cache's hits cannot be checked against.
    static bool cacheIgnoresSome(const SearchFilters& filters);

signals:
    void hitsChanged();
    void isSearchingChanged();
    void offlineChanged();
    void offlineIgnoresFiltersChanged();
    void filtersChanged();

private:
    struct Answers;

    void run(quint64 generation, const QString& query);
    void listAnswered(quint64 generation, const std::shared_ptr<Answers>& answers);
    void deliver(quint64 generation, const std::shared_ptr<Answers>& answers);
    void fallBack(quint64 generation, const QString& query);
    void finish(QList<SearchHit> hits, bool offline, bool ignoresFilters = false);
    void cancel();
    void setHits(QList<SearchHit> hits);
    void setSearching(bool searching);
    void setOffline(bool offline);

    QList<SearchHit> m_hits;
    bool m_searching = false;
    bool m_offline = false;
    bool m_offlineIgnoresFilters = false;
    SearchFilters m_filters;

    QPointer<AppEnvironment> m_environment;
    quint64 m_generation = 0; // the newest search; older answers are dropped
    ScheduledCall m_pause;
    Call m_list;
    Call m_search;
};

} // namespace parlane
