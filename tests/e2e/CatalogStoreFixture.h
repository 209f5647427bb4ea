#pragma once
// A signed-in client, a private in-memory cache and a catalogue store over both; helpers to run the
// store's operations to their end, to read and fill the cache, and to make the devserver refuse.
#include "EndpointFixture.h"

#include "cache/CacheStore.h"
#include "catalog/CatalogStore.h"
#include "models/KeyedEncoder.h"
#include "support/TestSupport.h"

#include <functional>
#include <memory>

namespace parlane::test {

class CatalogStoreFixture : public EndpointFixture {
protected:
    using Start = std::function<void(QObject*, CatalogStore::Finished)>;
    using StartDone = std::function<void(QObject*, CatalogStore::Done)>;

    void SetUp() override {
        EndpointFixture::SetUp();
        auto opened = CacheStore::open(std::nullopt);
        ASSERT_TRUE(opened.ok());
        cache = std::move(opened).value();
        store = std::make_unique<CatalogStore>(*client, cache.get());
    }
    void TearDown() override {
        store.reset();
        cache.reset();
        EndpointFixture::TearDown();
    }

    // Starts an operation and waits for its end.
    void run(const Start& start) {
        bool finished = false;
        start(&context, [&finished] { finished = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    }
    Result<void, APIError> runDone(const StartDone& start) {
        std::optional<Result<void, APIError>> outcome;
        start(&context, [&outcome](Result<void, APIError> result) { outcome = std::move(result); });
        return wait(outcome);
    }
    void loadFromServer() {
        run([this](QObject* c, CatalogStore::Finished f) { store->load(c, f); });
        ASSERT_EQ(store->models().models.size(), 42);
    }

    // ---- the cache ----
    std::optional<JSONValue> cached(const QString& key) {
        std::optional<CacheResult<std::optional<JSONValue>>> outcome;
        cache->get(key, &context, [&outcome](auto result) { outcome = std::move(result); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience(10'000)));
        return outcome && outcome->ok() ? outcome->value() : std::nullopt;
    }
    template <typename T> std::optional<T> cachedAs(const QString& key) {
        const std::optional<JSONValue> value = cached(key);
        return value ? Decode<T>::from(*value).toOptional() : std::nullopt;
    }
    void put(const QString& key, const JSONValue& value) {
        bool written = false;
        cache->set(key, value, &context, [&written](auto) { written = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return written; }, patience(10'000)));
    }
    void wipeCache() {
        bool wiped = false;
        cache->wipe(&context, [&wiped](auto) { wiped = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return wiped; }, patience(10'000)));
    }
    // A catalogue of one model, one preset, settings with small limits, one project.
    void seedCache() {
        AIModel model;
        model.id = QStringLiteral("cached-model");
        model.displayName = QStringLiteral("Modèle en cache");
        model.available = true;
        ModelCatalog catalog;
        catalog.models = {AIModel::make(model)};
        put(CatalogStore::modelsKey, catalog.encode());
        Preset preset;
        preset.id = QStringLiteral("cached-preset");
        put(CatalogStore::presetsKey, Encode<QList<Preset>>::to({preset}));
        ServerSettings settings;
        settings.limits.maxUploadMb = 5;
        put(CatalogStore::settingsKey, settings.encode());
        Project project;
        project.id = QStringLiteral("cached-project");
        put(CatalogStore::projectsKey, Encode<QList<Project>>::to({project}));
    }

    // ---- the server ----
    // The next load's four fetches fail (the catalogue's on both of its tries).
    void failEveryFetch() {
        server.state().script("/api/models", devserver::Fault::serverError(503, "req-m"), 2);
        for (const char* path : {"/api/presets", "/api/settings", "/api/projects"}) {
            server.state().script(path, devserver::Fault::serverError(503, "req-x"));
        }
    }
    // From now on the devserver refuses every flag change of this model id (or, for "dock", every dock).
    void refuse(const std::string& target) {
        APIRequest request{HTTPMethod::Post, QStringLiteral("/api/dev/models/refuse")};
        request.body =
            JSONValue(JSONValue::Object{{QStringLiteral("target"), QString::fromStdString(target)}});
        ASSERT_TRUE(send(request).ok());
    }

    // ---- reading ----
    static QStringList presetIds(const QList<Preset>& presets) {
        QStringList ids;
        for (const Preset& preset : presets) {
            ids.append(preset.id);
        }
        return ids;
    }
    QStringList selectableIds() const {
        QStringList ids;
        for (const AIModel& model : store->selectableModels()) {
            ids.append(model.id);
        }
        return ids;
    }

    std::unique_ptr<CacheStore> cache;
    std::unique_ptr<CatalogStore> store;
};

} // namespace parlane::test
