/*
 * Keeps the model catalogue, presets, settings, projects and prompts in memory, filled from the
 * cache and then from the server. A server answer takes one path: fetch() numbers the request,
 * accept() drops it if a later one was already applied, and a store method updates memory, signals
 * and writes the cache. load() chains the cache reads, sends four requests together and handles
 * their answers in a fixed order; prompts are loaded apart. reset() raises the epoch and outdates
 * every request in flight, so late answers of the old session are not stored.
 */
#include "catalog/CatalogStore.h"

#include "api/CatalogEndpoints.h"
#include "api/ContextCallback.h"
#include "api/PresetEndpoints.h"
#include "api/ProjectEndpoints.h"
#include "api/PromptEndpoints.h"
#include "api/SettingsEndpoints.h"
#include "cache/CacheStore.h"
#include "catalog/ModelSortKey.h"
#include "models/KeyedEncoder.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace parlane {

// One load's four server answers, handled in the fixed order catalogue, presets, settings, projects
// whatever order they arrive in.
struct CatalogStore::LoadRun {
    std::array<std::function<void()>, 4> ready; // the handling of each answer, once it has arrived
    size_t next = 0;
    quint64 epoch = 0;
    Finished finished;
};

APIError CatalogStore::dockFullError() {
    return APIError::server(400, QStringLiteral("Le dock contient déjà 8 modèles."));
}

QString CatalogStore::absentModelText() {
    return QStringLiteral("\u2014");
}

namespace {

// The default search order (empty text, relevance) without building an index to search: catalogue
// order, models that tie keeping their order in the list.
QList<AIModel> inCatalogOrder(QList<AIModel> models) {
    // Collating names is costly, so each key is built once and positions are sorted instead of
    // models; keys[i] must keep describing models[i] until the sort is over.
    std::vector<ModelSortKey> keys;
    keys.reserve(size_t(models.size()));
    for (const AIModel& model : models) {
        keys.push_back(ModelSortKey::of(model));
    }
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype left, qsizetype right) { return keys[left].catalogBefore(keys[right]); });
    QList<AIModel> sorted;
    sorted.reserve(models.size());
    for (const qsizetype position : order) {
        sorted.append(std::move(models[position]));
    }
    return sorted;
}

} // namespace

CatalogStore::CatalogStore(APIClient& api, CacheStore* cache, QObject* parent)
    : QObject(parent)
    , m_api(&api)
    , m_cache(cache) {}

CatalogStore::~CatalogStore() = default;

void CatalogStore::apply(ModelCatalog catalog) {
    // m_byId holds positions in this very list, so the two are replaced together; a position from
    // before this call means nothing after it.
    m_models = std::move(catalog);
    m_byId.clear();
    m_byId.reserve(m_models.models.size());
    for (qsizetype position = 0; position < m_models.models.size(); ++position) {
        // An id listed twice keeps its first model.
        if (!m_byId.contains(m_models.models[position].id)) {
            m_byId.insert(m_models.models[position].id, position);
        }
    }
    QList<AIModel> visible;
    // Hidden models, and those that chatModels() leaves out, stay in m_models and m_byId but are
    // absent from the selectable list and its index.
    for (const AIModel& model : m_models.chatModels()) {
        if (!model.hidden) {
            visible.append(model);
        }
    }
    m_selectable = inCatalogOrder(std::move(visible));
    m_index = ModelSearchIndex(m_selectable);
    // Nothing in the application searches every model on each change (a flag, a model used): the
    // full index is built when first asked for.
    m_fullIndex.reset();
    // Emitted last, when list, positions and index agree, and on each call, even if the new
    // catalogue equals the old one.
    emit catalogChanged();
}

// Builds the index on the first call after an apply(); the reference is good only until the next
// apply(), which discards the index.
const ModelSearchIndex& CatalogStore::fullIndex() const {
    if (!m_fullIndex) {
        m_fullIndex = ModelSearchIndex(m_models.models);
    }
    return *m_fullIndex;
}

quint64 CatalogStore::beginRequest(Resource resource) {
    return ++issued(resource);
}

// With requests 1 and 2 out, answer 2 arriving first sets applied to 2 and answer 1 is then
// refused; arriving in order, both are accepted. A true result records the request as applied, so
// the caller must store its answer.
bool CatalogStore::accept(Resource resource, quint64 request) {
    if (request <= applied(resource)) {
        return false; // a newer answer is already shown, or a reset came in between
    }
    applied(resource) = request;
    return true;
}

// A QPointer reads as null both for a context destroyed meanwhile and for one never given; in
// either case the callback is skipped.
void CatalogStore::finish(QPointer<QObject> context, bool hadContext, const Finished& finished) {
    if (hadContext && context && finished) {
        finished();
    }
}

void CatalogStore::deliver(QPointer<QObject> context, bool hadContext, const Done& done,
                           const Result<void, APIError>& result) {
    if (hadContext && context && done) {
        done(result);
    }
}

// ---- load ----

void CatalogStore::loadOnce(QObject* context, Finished finished) {
    // Loads only if no load was asked for since the start or the last reset(); otherwise the
    // callback waits for that load to end, or is queued right away if it has ended.
    if (!m_loadAsked) {
        load(context, std::move(finished));
        return;
    }
    const ContextCallback<> callback(context, std::move(finished));
    m_onceWaiters.append([callback] { callback(); });
    if (m_loaded) {
        releaseOnceWaiters();
    }
}

void CatalogStore::releaseOnceWaiters() {
    // The list is emptied before the waiters are handed on, so each is released once. Queued
    // delivery keeps them from running inside the caller, be it loadOnce(), the end of a load or
    // reset().
    for (std::function<void()>& waiter : std::exchange(m_onceWaiters, {})) {
        QMetaObject::invokeMethod(this, std::move(waiter), Qt::QueuedConnection);
    }
}

void CatalogStore::load(QObject* context, Finished finished) {
    m_loadAsked = true;
    auto run = std::make_shared<LoadRun>();
    run->epoch = m_epoch;
    // A load overtaken by reset() must not mark the new session as loaded, but its caller is still
    // told that it ended. The load also counts as done when requests failed: errors are not passed
    // on.
    run->finished = [this, epoch = m_epoch, guard = QPointer<QObject>(context),
                     hadContext = context != nullptr, finished = std::move(finished)] {
        if (epoch == m_epoch) {
            setLoaded(true);
            releaseOnceWaiters();
        }
        finish(guard, hadContext, finished);
    };
    if (!m_loaded && m_cache != nullptr) {
        readCache(m_epoch, [this, run] {
            if (run->epoch != m_epoch) {
                // Signed out while the cache was read: ask the server nothing for the old session.
                Finished end = std::move(run->finished);
                end();
                return;
            }
            fetchAll(run);
        });
    } else {
        fetchAll(run);
    }
}

// The reads run one after another: catalogue, presets, settings, projects, then `next`. The
// lambdas are defined in reverse because each captures the one that follows it. A missing or
// failing entry is passed over and the chain goes on.
void CatalogStore::readCache(quint64 epoch, Finished next) {
    // A cached value shows only while nothing newer has: no reset, no server answer applied.
    auto stillFresh = [this, epoch](Resource resource, quint64 appliedBefore) {
        return epoch == m_epoch && applied(resource) == appliedBefore;
    };
    auto readProjects = [this, stillFresh, next = std::move(next)] {
        // `before` is taken as the read starts, so a refresh answered during the read wins over
        // the cached value.
        m_cache->getAs<QList<Project>>(
            projectsKey, this, [this, stillFresh, next, before = applied(Resource::projects)](auto value) {
                if (value.ok() && value.value() && stillFresh(Resource::projects, before)) {
                    setProjects(std::move(*value.value()));
                }
                next();
            });
    };
    auto readSettings = [this, stillFresh, readProjects] {
        m_cache->getAs<ServerSettings>(
            settingsKey, this,
            [this, stillFresh, readProjects, before = applied(Resource::settings)](auto value) {
                if (value.ok() && value.value() && stillFresh(Resource::settings, before)) {
                    setSettings(std::move(*value.value()));
                }
                readProjects();
            });
    };
    auto readPresets = [this, stillFresh, readSettings] {
        m_cache->getAs<QList<Preset>>(
            presetsKey, this,
            [this, stillFresh, readSettings, before = applied(Resource::presets)](auto value) {
                if (value.ok() && value.value() && stillFresh(Resource::presets, before)) {
                    setPresets(std::move(*value.value())); // kept in its stored order
                }
                readSettings();
            });
    };
    // Cached values go through apply() and the set methods, not the store methods: they are not
    // written back and do not count as applied, so a later server answer is still accepted.
    m_cache->getAs<ModelCatalog>(
        modelsKey, this, [this, stillFresh, readPresets, before = applied(Resource::catalog)](auto value) {
            if (value.ok() && value.value() && stillFresh(Resource::catalog, before)) {
                apply(std::move(*value.value()));
            }
            readPresets();
        });
}

// `arrived` receives a function that stores the answer and decides when to run it; fetchAll() uses
// this to hold answers back, refreshResource() runs it at once.
template <typename T>
void CatalogStore::fetch(Resource resource, const Ask<T>& ask, Store<T> store,
                         std::function<void(Finished)> arrived) {
    const quint64 request = beginRequest(resource);
    ask([this, resource, request, store, arrived = std::move(arrived)](Result<T, APIError> got) {
        // A failed answer skips accept(), so it changes neither data nor the applied number, and
        // an older request still under way can be stored.
        arrived([this, resource, request, store, got = std::move(got)]() mutable {
            if (got.ok() && accept(resource, request)) {
                (this->*store)(std::move(got).value());
            }
        });
    });
}

// The callback comes after storing, so it sees the new data; it is also called when the request
// failed or was outdated, without telling which.
template <typename T>
void CatalogStore::refreshResource(Resource resource, const Ask<T>& ask, Store<T> store, QObject* context,
                                   Finished finished) {
    fetch<T>(resource, ask, store,
             [guard = QPointer<QObject>(context), hadContext = context != nullptr,
              finished = std::move(finished)](const Finished& storeAnswer) {
                 storeAnswer();
                 finish(guard, hadContext, finished);
             });
}

void CatalogStore::fetchAll(const std::shared_ptr<LoadRun>& run) {
    // Handles every answer that has arrived and whose turn it is; the run ends after the fourth.
    auto drain = [run] {
        // If answer 2 comes first, slot 0 is empty and nothing runs. Answer 0 then runs alone, as
        // slot 1 is empty; answer 1 runs itself and 2, leaving `next` at 3.
        while (run->next < run->ready.size() && run->ready[run->next]) {
            run->ready[run->next++]();
        }
        if (run->next == run->ready.size() && run->finished) {
            Finished finished = std::move(run->finished);
            // A moved-from std::function has no guaranteed state; clearing it makes the test above
            // fail if drain is entered again.
            run->finished = nullptr;
            finished();
        }
    };
    // The answer of the step-th request, handled in its turn.
    auto arrival = [run, drain](size_t step) {
        return [run, drain, step](Finished storeAnswer) {
            // A failed request fills its slot too, with a function that stores nothing, so one
            // failure does not hold up the others.
            run->ready[step] = std::move(storeAnswer);
            drain();
        };
    };
    fetch<ModelCatalog>(
        Resource::catalog, [this](auto done) { fetchModels(std::move(done)); }, &CatalogStore::storeCatalog,
        arrival(0));
    fetch<QList<Preset>>(
        Resource::presets, [this](auto done) { PresetEndpoints::presets(*m_api, this, std::move(done)); },
        &CatalogStore::storePresets, arrival(1));
    fetch<ServerSettings>(
        Resource::settings, [this](auto done) { SettingsEndpoints::settings(*m_api, this, std::move(done)); },
        &CatalogStore::storeSettings, arrival(2));
    fetch<QList<Project>>(
        Resource::projects, [this](auto done) { ProjectEndpoints::projects(*m_api, this, std::move(done)); },
        &CatalogStore::storeProjects, arrival(3));
}

// Any failure of the first request leads to the second, whose answer is passed on whatever it is.
// Both share the one number that fetch() took, so they count as a single request.
void CatalogStore::fetchModels(APIClient::Done<ModelCatalog> done) {
    // A server that does not know the routes parameter refuses it: ask once more without it.
    CatalogEndpoints::models(*m_api, true, QStringLiteral("all"), this,
                             [this, done](Result<ModelCatalog, APIError> first) {
                                 if (first.ok()) {
                                     done(std::move(first));
                                     return;
                                 }
                                 CatalogEndpoints::models(*m_api, true, std::nullopt, this, done);
                             });
}

// ---- storing ----

void CatalogStore::storeCatalog(ModelCatalog catalog) {
    apply(std::move(catalog));
    writeCatalog();
}

void CatalogStore::storePresets(QList<Preset> presets) {
    // Sorted before caching, which is why readCache() can show the cached list as it is; presets
    // with equal sortOrder keep the server's order.
    std::stable_sort(presets.begin(), presets.end(),
                     [](const Preset& a, const Preset& b) { return a.sortOrder < b.sortOrder; });
    setPresets(std::move(presets));
    writeCache(presetsKey, Encode<QList<Preset>>::to(m_presets));
}

void CatalogStore::storeSettings(ServerSettings settings) {
    setSettings(std::move(settings));
    writeCache(settingsKey, m_settings.encode());
}

void CatalogStore::storeProjects(QList<Project> projects) {
    setProjects(std::move(projects));
    writeCache(projectsKey, Encode<QList<Project>>::to(m_projects));
}

void CatalogStore::storePrompts(QList<Prompt> prompts) {
    setPrompts(std::move(prompts));
    // Set by a server answer alone: prompts shown from the cache still leave loadPromptsIfNeeded()
    // asking the server.
    m_promptsLoaded = true;
    writeCache(promptsKey, Encode<QList<Prompt>>::to(m_prompts));
}

void CatalogStore::writeCache(const QString& key, JSONValue value) {
    // A failing write is ignored: memory stays right and the next write replaces the stale entry.
    if (m_cache != nullptr) {
        m_cache->set(key, std::move(value));
    }
}

void CatalogStore::writeCatalog() {
    ++m_catalogWrites;
    writeCache(modelsKey, m_models.encode());
}

void CatalogStore::setPresets(QList<Preset> presets) {
    if (presets != m_presets) {
        m_presets = std::move(presets);
        emit presetsChanged();
    }
}

void CatalogStore::setSettings(ServerSettings settings) {
    if (!(settings == m_settings)) {
        m_settings = std::move(settings);
        emit settingsChanged();
    }
}

void CatalogStore::setProjects(QList<Project> projects) {
    if (projects != m_projects) {
        m_projects = std::move(projects);
        emit projectsChanged();
    }
}

void CatalogStore::setPrompts(QList<Prompt> prompts) {
    if (prompts != m_prompts) {
        m_prompts = std::move(prompts);
        emit promptsChanged();
    }
}

void CatalogStore::setLoaded(bool loaded) {
    if (m_loaded != loaded) {
        m_loaded = loaded;
        emit loadedChanged();
    }
}

void CatalogStore::setRefreshingCatalog(bool refreshing) {
    if (m_refreshingCatalog != refreshing) {
        m_refreshingCatalog = refreshing;
        emit refreshingCatalogChanged();
    }
}

// ---- refreshing ----

void CatalogStore::refreshModels(QObject* context, Finished finished) {
    refreshResource<ModelCatalog>(
        Resource::catalog, [this](auto done) { fetchModels(std::move(done)); }, &CatalogStore::storeCatalog,
        context, std::move(finished));
}

void CatalogStore::refreshPresets(QObject* context, Finished finished) {
    refreshResource<QList<Preset>>(
        Resource::presets, [this](auto done) { PresetEndpoints::presets(*m_api, this, std::move(done)); },
        &CatalogStore::storePresets, context, std::move(finished));
}

void CatalogStore::refreshProjects(QObject* context, Finished finished) {
    refreshResource<QList<Project>>(
        Resource::projects, [this](auto done) { ProjectEndpoints::projects(*m_api, this, std::move(done)); },
        &CatalogStore::storeProjects, context, std::move(finished));
}

void CatalogStore::refreshSettings(QObject* context, Finished finished) {
    refreshResource<ServerSettings>(
        Resource::settings, [this](auto done) { SettingsEndpoints::settings(*m_api, this, std::move(done)); },
        &CatalogStore::storeSettings, context, std::move(finished));
}

void CatalogStore::refreshPrompts(QObject* context, Finished finished) {
    refreshResource<QList<Prompt>>(
        Resource::prompts,
        [this](auto done) {
            PromptEndpoints::prompts(*m_api, std::nullopt, std::nullopt, this, std::move(done));
        },
        &CatalogStore::storePrompts, context, std::move(finished));
}

void CatalogStore::loadPromptsIfNeeded(QObject* context, Finished finished) {
    if (m_promptsLoaded) {
        QMetaObject::invokeMethod(
            this,
            [guard = QPointer<QObject>(context), hadContext = context != nullptr,
             finished = std::move(finished)] { finish(guard, hadContext, finished); },
            Qt::QueuedConnection);
        return;
    }
    auto refresh = [this, epoch = m_epoch, guard = QPointer<QObject>(context),
                    hadContext = context != nullptr, finished = std::move(finished)] {
        if (epoch != m_epoch) {
            finish(guard, hadContext, finished); // signed out meanwhile
            return;
        }
        refreshPrompts(guard.data(), hadContext ? finished : Finished());
    };
    // With prompts already in memory, or no cache, there is nothing to show in the meantime, so
    // only the server is asked.
    if (!m_prompts.isEmpty() || m_cache == nullptr) {
        refresh();
        return;
    }
    m_cache->getAs<QList<Prompt>>(
        promptsKey, this, [this, refresh, epoch = m_epoch, before = applied(Resource::prompts)](auto value) {
            if (value.ok() && value.value() && epoch == m_epoch && applied(Resource::prompts) == before) {
                setPrompts(std::move(*value.value()));
            }
            refresh();
        });
}

void CatalogStore::refreshCatalog(QObject* context, Done done) {
    // Stays raised through both steps, the server's own refresh and the refetch; reset() does not
    // lower it, so each way out below must.
    setRefreshingCatalog(true);
    CatalogEndpoints::refreshModels(*m_api, this,
                                    [this, epoch = m_epoch, guard = QPointer<QObject>(context),
                                     hadContext = context != nullptr,
                                     done = std::move(done)](Result<void, APIError> result) {
                                        // After a sign-out the refetch is skipped: it would fill the
                                        // signed-out store.
                                        if (!result.ok() || epoch != m_epoch) {
                                            setRefreshingCatalog(false);
                                            deliver(guard, hadContext, done, result);
                                            return;
                                        }
                                        // refreshModels() reports no error, so the outcome
                                        // delivered is that of the server's refresh, even if the
                                        // refetch fails.
                                        refreshModels(this, [this, guard, hadContext, done] {
                                            setRefreshingCatalog(false);
                                            deliver(guard, hadContext, done, {});
                                        });
                                    });
}

void CatalogStore::reset() {
    // Raised before the signals below, so that work a listener starts from them belongs to the new
    // session.
    ++m_epoch;
    // Every request already made becomes older than the last "applied" one: its answer is dropped.
    m_applied = m_issued;
    m_flagChanges.clear();
    m_defaultChanges.clear();
    m_dockChanges.clear();
    // The empty values go through apply() and the set methods, which signal but leave the cache
    // entries untouched.
    apply(ModelCatalog());
    setPresets({});
    setSettings(ServerSettings());
    setProjects({});
    setPrompts({});
    m_promptsLoaded = false;
    setLoaded(false);
    m_loadAsked = false;
    // The load these callbacks waited for belongs to the old epoch and will not release them, so
    // it is done here.
    releaseOnceWaiters();
}

} // namespace parlane
