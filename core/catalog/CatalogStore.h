#pragma once
// CatalogStore: the one application-wide copy of the server's catalogue data — the model catalogue,
// the presets, the server settings, the projects and the prompts — shown from the offline cache first
// and then from the server, with the questions every screen asks about models and the owner's model
// flags (favourite, hidden, default, dock), changed optimistically.
//
// Main thread only. Asynchronous operations return at once; their results are applied from the event
// loop. A completion callback runs only while its `context` lives (a null context asks for none).
//
// Stale answers never land:
// - each resource (catalogue, presets, settings, projects, prompts) numbers its requests; an answer
//   older than one already applied is dropped, so the newest request wins whatever the arrival order;
// - `reset` (sign-out) makes every request still in flight stale: its answer never refills the store,
//   never writes the cache and never sets `loaded`.
#include "api/APIClient.h"
#include "api/CatalogEndpoints.h"
#include "catalog/ModelSearchIndex.h"
#include "models/ModelCatalog.h"
#include "models/Preset.h"
#include "models/Project.h"
#include "models/Prompt.h"
#include "models/ServerSettings.h"
#include "models/ToolInfo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace parlane {

class CacheStore;

class CatalogStore final : public QObject {
    Q_OBJECT

public:
    using Finished = std::function<void()>;
    using Done = APIClient::Done<void>;

    // Cache keys of the stored values.
    static inline const QString modelsKey = QStringLiteral("models.v2");
    static inline const QString presetsKey = QStringLiteral("presets");
    static inline const QString settingsKey = QStringLiteral("settings");
    static inline const QString projectsKey = QStringLiteral("projects");
    static inline const QString promptsKey = QStringLiteral("prompts");
    // The most ids the dock holds; the message of the refusal of a ninth.
    static constexpr qsizetype dockCapacity = CatalogEndpoints::dockCapacity;
    static APIError dockFullError();
    // The text shown for an absent model id: "—".
    static QString absentModelText();

    // `api` and `cache` (null: the application runs without a cache) must outlive the store.
    CatalogStore(APIClient& api, CacheStore* cache, QObject* parent = nullptr);
    ~CatalogStore() override;

    // ---- state ----
    const ModelCatalog& models() const { return m_models; }
    const QList<Preset>& presets() const { return m_presets; }
    const ServerSettings& settings() const { return m_settings; }
    const QList<Project>& projects() const { return m_projects; }
    const QList<Prompt>& prompts() const { return m_prompts; }
    bool promptsLoaded() const { return m_promptsLoaded; }
    // Whether a load has ended since the store was created or reset.
    bool loaded() const { return m_loaded; }
    // The chat-usable, visible models in the default search order (empty text, relevance).
    const QList<AIModel>& selectableModels() const { return m_selectable; }
    // Over selectableModels(); fullIndex() over every model of the catalogue.
    const ModelSearchIndex& index() const { return m_index; }
    const ModelSearchIndex& fullIndex() const;
    bool isRefreshingCatalog() const { return m_refreshingCatalog; }

    // ---- loading ----
    // Stores `catalog` and rebuilds the lookups, the selectable list and index() (fullIndex() when next
    // asked for); emits catalogChanged() once. Touches neither the cache nor the server.
    void apply(ModelCatalog catalog);
    // Before the first load after creation or reset, the cached values; then the catalogue, presets,
    // settings and projects from the server, applied in that order. Ends with loaded() true unless a
    // reset came first. Never fails.
    void load(QObject* context = nullptr, Finished finished = {});
    // load(), unless one ran or runs since creation or the last reset: the launch routine and each
    // window ask for the catalogue, a signed-in session loads it once. `finished` runs once that load
    // has ended (from the event loop when it already had), or after a reset, while `context` lives.
    void loadOnce(QObject* context = nullptr, Finished finished = {});
    // Each fetches one thing and, when the server answers, stores it and writes it to the cache.
    // A failure changes nothing and is not reported.
    void refreshModels(QObject* context = nullptr, Finished finished = {});
    void refreshPresets(QObject* context = nullptr, Finished finished = {});
    void refreshProjects(QObject* context = nullptr, Finished finished = {});
    void refreshSettings(QObject* context = nullptr, Finished finished = {});
    void refreshPrompts(QObject* context = nullptr, Finished finished = {});
    // Once per sign-in: the cached prompts (when none are in memory), then refreshPrompts().
    void loadPromptsIfNeeded(QObject* context = nullptr, Finished finished = {});
    // Asks the server to re-read its providers' catalogues, then refetches the catalogue. The one
    // operation that reports its failure (after isRefreshingCatalog() is false again).
    void refreshCatalog(QObject* context = nullptr, Done done = {});
    // Back to the empty state (isRefreshingCatalog() apart); answers still in flight are dropped.
    // The cache is left alone: the session wipes it.
    void reset();

    // ---- queries (synchronous, never touch the server or the cache) ----
    // The first model with this id.
    std::optional<AIModel> model(const std::optional<QString>& id) const;
    const AIModel* findModel(const QString& id) const;
    // The model's short name; "—" without an id; for an unknown id, the id without an "or:" or
    // "local:" prefix.
    QString displayName(const std::optional<QString>& id) const;
    std::optional<Preset> preset(const std::optional<QString>& id) const;
    std::optional<Project> project(const std::optional<QString>& id) const;
    // The requested model when chat-usable and visible, else the default model when it is, else the
    // first selectable model; none when nothing is selectable.
    std::optional<QString> resolvedModelId(const std::optional<QString>& requested) const;
    std::optional<ToolInfo> tool(const QString& name) const;
    bool webSearchAvailable() const;
    bool followUpsEnabled() const;
    QList<AIModel> favoriteModels() const;
    // The dock's usable, visible models in dock order.
    QList<AIModel> dockModels() const;
    QList<AIModel> directModels() const;
    QList<AIModel> localModels() const;
    QList<AIModel> openRouterModels() const;
    // Favourites, dock, six recent, direct, local; each model once, at its first place.
    QList<AIModel> quickModels() const;

    // ---- the owner's model flags ----
    // Shown at once, then sent. A refusal undoes only the field this operation changed, and only
    // while it still holds the value this operation set; the server's APIError reaches `done`.
    void setFavorite(const QString& id, bool favorite, QObject* context = nullptr, Done done = {});
    void setHidden(const QString& id, bool hidden, QObject* context = nullptr, Done done = {});
    void setDefault(const QString& id, QObject* context = nullptr, Done done = {});
    // The ids without repeats, at most eight.
    void setDock(const QStringList& ids, QObject* context = nullptr, Done done = {});
    // Removes the id from the dock, or appends it; a full dock refuses with dockFullError().
    void toggleDock(const QString& id, QObject* context = nullptr, Done done = {});
    // Local only: the model becomes the most recently used one.
    void noteModelUsed(const std::optional<QString>& id);

signals:
    // Once per applied catalogue: models(), the lookups, selectableModels() and both indexes.
    void catalogChanged();
    void presetsChanged();
    void settingsChanged();
    void projectsChanged();
    void promptsChanged();
    void loadedChanged();
    void refreshingCatalogChanged();

private:
    enum class Resource { catalog, presets, settings, projects, prompts };
    static constexpr size_t resourceCount = 5;
    // One field's flag operations still unsettled, in the order they started, and the value shown
    // before the first of them. After a refusal the field shows the value of the newest operation
    // not refused (or that earlier value): what the server holds once the others are through.
    template <typename V> struct InFlight {
        enum class State { pending, confirmed, refused };
        struct Step {
            quint64 number = 0;
            V value{};
            State state = State::pending;
        };
        QList<Step> steps;
        V before{};
    };
    template <typename V> using FieldAccess = std::function<V*(ModelCatalog&)>;
    using Send = std::function<Call(QObject* context, Done done)>;
    // Sends the request for one resource, handing its answer to `done`.
    template <typename T> using Ask = std::function<void(APIClient::Done<T> done)>;
    template <typename T> using Store = void (CatalogStore::*)(T);
    struct LoadRun;

    // Request numbering: a fresh number per request; an answer applies only when its number is
    // above the last applied one.
    quint64 beginRequest(Resource resource);
    bool accept(Resource resource, quint64 request);
    quint64& issued(Resource resource) { return m_issued[size_t(resource)]; }
    quint64& applied(Resource resource) { return m_applied[size_t(resource)]; }

    void readCache(quint64 epoch, Finished next);
    // Numbers a request for `resource` and sends it; once the answer is in, `arrived` gets the step
    // that stores it (with `store`) when it is still the newest one.
    template <typename T>
    void fetch(Resource resource, const Ask<T>& ask, Store<T> store, std::function<void(Finished)> arrived);
    // fetch(), storing the answer as soon as it is in, then `finished`.
    template <typename T>
    void refreshResource(Resource resource, const Ask<T>& ask, Store<T> store, QObject* context,
                         Finished finished);
    void fetchAll(const std::shared_ptr<LoadRun>& run);
    void fetchModels(APIClient::Done<ModelCatalog> done);
    void storeCatalog(ModelCatalog catalog);
    void storePresets(QList<Preset> presets);
    void storeSettings(ServerSettings settings);
    void storeProjects(QList<Project> projects);
    void storePrompts(QList<Prompt> prompts);
    // Each stores its value and announces it only when it differs from the current one.
    void setPresets(QList<Preset> presets);
    void setSettings(ServerSettings settings);
    void setProjects(QList<Project> projects);
    void setPrompts(QList<Prompt> prompts);
    void setLoaded(bool loaded);
    void setRefreshingCatalog(bool refreshing);
    void writeCache(const QString& key, JSONValue value);
    // The current catalogue under "models.v2".
    void writeCatalog();
    // Hands the loadOnce callers their turn, from the event loop.
    void releaseOnceWaiters();

    // Shows `value` in the field and sends the change; on a refusal, while the field still shows
    // `value`, it shows what InFlight says instead.
    template <typename V>
    void changeField(QHash<QString, InFlight<V>>& table, const QString& key, FieldAccess<V> field, V value,
                     bool writesCache, const Send& send, QObject* context, Done done);
    // Whether the field was set back.
    template <typename V>
    bool settleField(QHash<QString, InFlight<V>>& table, const QString& key, quint64 number,
                     const FieldAccess<V>& field, bool confirmed);
    static void finish(QPointer<QObject> context, bool hadContext, const Finished& finished);
    static void deliver(QPointer<QObject> context, bool hadContext, const Done& done,
                        const Result<void, APIError>& result);

    APIClient* m_api;
    CacheStore* m_cache;

    ModelCatalog m_models;
    QList<Preset> m_presets;
    ServerSettings m_settings;
    QList<Project> m_projects;
    QList<Prompt> m_prompts;
    bool m_promptsLoaded = false;
    bool m_loaded = false;
    bool m_loadAsked = false;                   // a load ran or runs since creation or reset
    QList<std::function<void()>> m_onceWaiters; // loadOnce callers waiting for the running load
    QList<AIModel> m_selectable;
    ModelSearchIndex m_index;
    mutable std::optional<ModelSearchIndex> m_fullIndex; // built by fullIndex() when first asked
    bool m_refreshingCatalog = false;
    QHash<QString, qsizetype> m_byId; // id → position of its first model in m_models.models

    quint64 m_epoch = 0; // bumped by reset
    std::array<quint64, resourceCount> m_issued{};
    std::array<quint64, resourceCount> m_applied{};
    quint64 m_changeCount = 0;                    // numbers the flag operations
    quint64 m_catalogWrites = 0;                  // catalogues written to the cache so far
    QHash<QString, InFlight<bool>> m_flagChanges; // by "favorite:" or "hidden:" and the model id
    QHash<QString, InFlight<std::optional<QString>>> m_defaultChanges; // one key
    QHash<QString, InFlight<QStringList>> m_dockChanges;               // one key
};

} // namespace parlane
