/*
 * Carries one search from typed text to a published list of hits. update schedules run after the
 * pause, and run sends both requests; deliver merges their answers once both are in, while a
 * failure of either leads to fallBack and the cache. Both ways end in finish, which publishes
 * through the setters. Each callback holds the generation it was started with and does nothing
 * once m_generation has moved on, so cancel only has to raise that number to make all earlier work
 * harmless.
 */
#include "navigation/SearchModel.h"

#include "api/ConversationEndpoints.h"
#include "api/SearchEndpoints.h"
#include "cache/SearchText.h"
#include "models/CharacterCut.h"
#include "services/AppEnvironment.h"

#include <QSet>

namespace parlane {

// What the two requests of one search brought back so far.
struct SearchModel::Answers {
    // The query is kept for fallBack. The two lists are optional because an empty list is a valid
    // answer and must differ from one that has not arrived yet.
    QString query;
    std::optional<QList<Conversation>> conversations;
    std::optional<QList<SearchHit>> hits;
};

SearchModel::SearchModel(QObject* parent)
    : QObject(parent) {}

SearchModel::~SearchModel() {
    cancel();
}

std::optional<QString> SearchModel::searchedText(const QString& text) {
    QString trimmed = SearchText::trimmed(text);
    // Two characters as a person counts them: "é" typed as e + a combining accent is one.
    if (leadingCharacters(trimmed, 1).size() == trimmed.size()) {
        // An empty text ends here too: its leading part and the whole are both of length 0.
        return std::nullopt;
    }
    return trimmed;
}

SearchHit SearchModel::titleHit(const Conversation& conversation) {
    SearchHit hit;
    // The prefix lets deliver match this hit against the server's own title hits by id:
    // conversation "42" becomes "title:42".
    hit.id = QStringLiteral("title:") + conversation.id;
    hit.conversationId = conversation.id;
    hit.role = QStringLiteral("title");
    hit.createdAt = conversation.lastActivityAt();
    hit.title = conversation.title;
    hit.snippet = conversation.title;
    return hit;
}

SearchFilters SearchModel::sentFilters(SearchFilters filters, bool semanticPreference) {
    // Changes its own copy: the flag can only be switched off here, and m_filters keeps it as it
    // was set.
    filters.semantic = filters.semantic && semanticPreference;
    return filters;
}

QList<SearchHit> SearchModel::cacheHitsWithin(const QList<SearchHit>& hits, const SearchFilters& filters) {
    if (filters.activeCount() == 0) {
        return hits;
    }
    QList<SearchHit> kept;
    for (const SearchHit& hit : hits) {
        // A filter that is not set lets the hit through. Both date bounds are inclusive, and a hit
        // without a date fails as soon as either bound is set.
        const bool keeps = hit.role != QStringLiteral("title") &&
                           (!filters.role || hit.role == *filters.role) &&
                           (!filters.modelId || hit.modelId == filters.modelId) &&
                           (!filters.from || (hit.createdAt && *hit.createdAt >= *filters.from)) &&
                           (!filters.to || (hit.createdAt && *hit.createdAt <= *filters.to));
        if (keeps) {
            kept.append(hit);
        }
    }
    return kept;
}

bool SearchModel::cacheIgnoresSome(const SearchFilters& filters) {
    return filters.provider || filters.projectId || filters.favoritesOnly || filters.fileType;
}

void SearchModel::setFilters(const SearchFilters& filters) {
    // Only stores the filters and starts no search. run reads them when it sends the request, and
    // deliver and fallBack read them again when the answers come in.
    if (filters != m_filters) {
        m_filters = filters;
        emit filtersChanged();
    }
}

void SearchModel::cancel() {
    // Raised before the aborts, so that a callback set off by one of them already finds itself
    // outdated.
    ++m_generation;
    m_pause.cancel();
    m_list.abort();
    m_search.abort();
}

void SearchModel::update(const QString& query, AppEnvironment& environment) {
    cancel();
    const std::optional<QString> text = searchedText(query);
    if (!text) {
        // cancel has run by now, so no late answer can fill the list again after it is emptied.
        setHits({});
        setSearching(false);
        return;
    }
    setSearching(true);
    m_environment = &environment;
    const quint64 generation = m_generation;
    // The text is captured by value: `query` refers to the caller's string, which may be gone when
    // the pause ends.
    m_pause = environment.clock().schedule(
        pause, [this, generation, searched = *text] { run(generation, searched); });
}

void SearchModel::run(quint64 generation, const QString& query) {
    // m_environment is a QPointer and turns null if the environment is destroyed during the pause.
    if (generation != m_generation || !m_environment) {
        return;
    }
    AppEnvironment& environment = *m_environment;
    // Shared by both callbacks, since either may answer first and the later one needs what the
    // earlier one stored.
    auto answers = std::make_shared<Answers>();
    answers->query = query;
    // Both at once; the first failure stops the other and turns to the cache.
    m_list = ConversationEndpoints::listConversations(
        environment.api(), ConversationFilter::all, query, Nullable<QString>(), conversationLimit, this,
        [this, generation, answers](Result<QList<Conversation>, APIError> answer) {
            if (generation != m_generation) {
                return;
            }
            if (!answer.ok()) {
                m_search.abort();
                // The generation is left as it is: the cache's answer is checked against the same
                // number and must still count.
                fallBack(generation, answers->query);
                return;
            }
            answers->conversations = std::move(answer).value();
            deliver(generation, answers);
        });
    m_search = SearchEndpoints::search(
        environment.api(), query, sentFilters(m_filters, environment.preferences().semanticSearch()), this,
        [this, generation, answers](Result<QList<SearchHit>, APIError> answer) {
            if (generation != m_generation) {
                return;
            }
            if (!answer.ok()) {
                m_list.abort();
                fallBack(generation, answers->query);
                return;
            }
            answers->hits = std::move(answer).value();
            deliver(generation, answers);
        });
}

// Called after each answer. The first call finds the other list missing and returns, so the merge
// runs at the second, whichever request was faster.
void SearchModel::deliver(quint64 generation, const std::shared_ptr<Answers>& answers) {
    if (generation != m_generation || !answers->conversations || !answers->hits) {
        return;
    }
    // Conversations matched by title lead, unless advanced filters narrow the search: the list call
    // knows nothing of them.
    QList<SearchHit> hits;
    // Stays empty while filters are active, so no server hit is dropped then. Otherwise, with
    // "title:7" listed, a server hit of id "title:7" is skipped and hits with other ids stay.
    QSet<QString> titled;
    if (m_filters.activeCount() == 0) {
        for (const Conversation& conversation : *answers->conversations) {
            hits.append(titleHit(conversation));
            titled.insert(hits.last().id);
        }
    }
    for (const SearchHit& hit : *answers->hits) {
        // The server's own hit on a title already listed is the same hit: shown once.
        if (!titled.contains(hit.id)) {
            hits.append(hit);
        }
    }
    finish(std::move(hits), false);
}

void SearchModel::fallBack(quint64 generation, const QString& query) {
    // Without a cache, or when its search fails, the search still ends: with no hits, marked
    // offline.
    CacheStore* cache = m_environment ? m_environment->cache() : nullptr;
    if (cache == nullptr) {
        finish({}, true, cacheIgnoresSome(m_filters));
        return;
    }
    cache->search(query, cacheLimit, this, [this, generation](CacheResult<QList<SearchHit>> found) {
        // A newer search may have started while the cache worked: this answer is no longer wanted.
        if (generation != m_generation) {
            return;
        }
        // The cache knows nothing of the filters: what it can check is checked here, the rest is said.
        finish(found.ok() ? cacheHitsWithin(std::move(found).value(), m_filters) : QList<SearchHit>(), true,
               cacheIgnoresSome(m_filters));
    });
}

// The one way a search that ran comes to its end. The searching flag falls last, so whoever reacts
// to isSearchingChanged finds the hits and both offline flags already final.
void SearchModel::finish(QList<SearchHit> hits, bool offline, bool ignoresFilters) {
    setHits(std::move(hits));
    if (ignoresFilters != m_offlineIgnoresFilters) {
        m_offlineIgnoresFilters = ignoresFilters;
        emit offlineIgnoresFiltersChanged();
    }
    setOffline(offline);
    setSearching(false);
}

void SearchModel::setHits(QList<SearchHit> hits) {
    if (hits != m_hits) {
        m_hits = std::move(hits);
        emit hitsChanged();
    }
}

void SearchModel::setSearching(bool searching) {
    if (searching != m_searching) {
        m_searching = searching;
        emit isSearchingChanged();
    }
}

void SearchModel::setOffline(bool offline) {
    if (offline != m_offline) {
        m_offline = offline;
        emit offlineChanged();
    }
}

} // namespace parlane
