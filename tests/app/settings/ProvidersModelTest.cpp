// The providers model against the devserver: loads (the newest wins, failures keep the list), tests,
// key changes and revocations with their reloads and toasts.
#include "AccountSettingsFixture.h"

#include "settings/ProvidersModel.h"

#include "DevData.h"

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Drives the model without its pane. The environment is signed in first, and the toasts and the
// server's request log serve as the visible results of each operation.
class ProvidersModelTest : public AccountSettingsFixture {
protected:
    void SetUp() override {
        AccountSettingsFixture::SetUp();
        signInQuickly();
        model = std::make_unique<ProvidersModel>(
            ProvidersModel::Services{environment->api(), environment->catalog(), environment->toasts()});
    }
    // The model is built on the environment's services, so it is destroyed before the base class
    // takes its own parts down.
    void TearDown() override {
        model.reset();
        AccountSettingsFixture::TearDown();
    }
    void run(const std::function<void(ProvidersModel::Finished)>& start) {
        bool finished = false;
        start([&] { finished = true; });
        ASSERT_TRUE(waitFor([&] { return finished; }));
    }
    // Waits with EXPECT_TRUE because a function returning bool cannot use ASSERT_TRUE. A timeout
    // is therefore recorded as a failure and then returned as a refusal.
    bool setKey(const QString& id, const QString& key) {
        std::optional<bool> accepted;
        model->setKey(id, key, [&](bool result) { accepted = result; });
        EXPECT_TRUE(waitFor([&] { return accepted.has_value(); }));
        return accepted.value_or(false);
    }
    // Dereferences without a check: a list must have been loaded and must hold this id.
    ProviderInfo provider(const QString& id) { return *model->overview()->providerWithId(id); }

    std::unique_ptr<ProvidersModel> model;
};

// A failure leaves two things side by side, the last good list and the error, so a pane can keep
// showing the providers. The scripted fault answers one request; the load after it reaches the
// normal answer and removes the error. Load errors stay in the model and raise no toast.
TEST_F(ProvidersModelTest, AFailedLoadKeepsTheListAndTheNextSuccessClearsTheError) {
    run([&](auto done) { model->load(done); });
    ASSERT_TRUE(model->overview());
    EXPECT_EQ(model->overview()->providers.size(), 7);
    EXPECT_FALSE(model->loadError());

    server.state().script("/api/providers", devserver::Fault::serverError(500, "req-1"));
    run([&](auto done) { model->load(done); });
    EXPECT_EQ(model->overview()->providers.size(), 7);
    ASSERT_TRUE(model->loadError());
    EXPECT_FALSE(model->loading());

    run([&](auto done) { model->load(done); });
    EXPECT_FALSE(model->loadError());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ProvidersModelTest, OfTwoOverlappingLoadsTheNewestWinsWhateverArrivesLast) {
    // The first answer is held back until after the second one has landed.
    server.state().script("/api/providers",
                          devserver::Fault::json(R"({"providers":[{"id":"old"}]})").after(400));
    int finished = 0;
    model->load([&] { ++finished; });
    // The second load starts once the server has received the first request. Otherwise the two
    // could arrive in either order and the held answer could go to the newer load.
    ASSERT_TRUE(waitFor([&] { return requests("GET", "/api/providers") == 1; }));
    model->load([&] { ++finished; });
    // Both callbacks are expected: a load that has been overtaken still reports that it is
    // finished, so nobody waits on it forever, but its list is not used.
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));
    ASSERT_TRUE(model->overview());
    EXPECT_EQ(model->overview()->providers.size(), 7);
    EXPECT_FALSE(model->overview()->providerWithId(u"old"_s));
    EXPECT_FALSE(model->loading());
}

// Three endings: a key that works, a key the provider refuses, and a test request that itself
// fails. Each is kept under its provider's id, so testing one does not erase the outcome of
// another.
TEST_F(ProvidersModelTest, TestsStoreTheirOutcomeWithoutAToast) {
    run([&](auto done) { model->load(done); });
    run([&](auto done) { model->test(u"openrouter"_s, done); });
    run([&](auto done) { model->test(u"xai"_s, done); });
    server.state().script("/api/providers/anthropic/test", devserver::Fault::serverError(503, "req-4"));
    run([&](auto done) { model->test(u"anthropic"_s, done); });

    const auto openrouter = model->testOutcome(u"openrouter"_s);
    ASSERT_TRUE(openrouter);
    EXPECT_TRUE(openrouter->ok);
    ASSERT_TRUE(openrouter->info);
    EXPECT_EQ((*openrouter->info)[u"usage"_s], JSONValue(12.5));
    // The refusal carries a JSON null as information, whereas the lost request below has no
    // information at all. In both cases the outcome is a failure, and the message tells them
    // apart.
    EXPECT_EQ(model->testOutcome(u"xai"_s),
              (ProvidersModel::TestOutcome{false, u"Clé refusée (401)."_s, JSONValue()}));
    const auto lost = model->testOutcome(u"anthropic"_s);
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->ok);
    EXPECT_FALSE(lost->message.isEmpty());
    EXPECT_FALSE(lost->info);
    EXPECT_TRUE(model->busy().isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ProvidersModelTest, ARefusedKeySetsTheKeyErrorAndAnAcceptedOneReloadsAndToasts) {
    run([&](auto done) { model->load(done); });
    // A test is run first so that there is an outcome to follow: it must survive a refused key and
    // disappear once a new key is accepted, since it described the previous one.
    run([&](auto done) { model->test(u"mistral"_s, done); });

    EXPECT_FALSE(setKey(u"mistral"_s, u"bad-key"_s));
    EXPECT_EQ(model->keyError(), u"Le fournisseur a refusé cette clé."_s);
    EXPECT_TRUE(model->busy().isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(model->testOutcome(u"mistral"_s)); // a refusal keeps the last test

    // Counted after the refusal and just before the accepted key, so the increases of exactly one
    // below belong to that change alone.
    const int catalogueLoads = requests("GET", "/api/models");
    const int settingsLoads = requests("GET", "/api/settings");
    EXPECT_TRUE(setKey(u"mistral"_s, u"sk-mistral-0123456789"_s));
    EXPECT_FALSE(model->keyError());
    EXPECT_EQ(toasts, QStringList{u"Clé Mistral AI enregistrée sur le serveur"_s});
    EXPECT_FALSE(model->testOutcome(u"mistral"_s));
    // Read straight after the callback, so setKey() must report success after the provider list
    // has been reloaded. The hint ends with the last four characters of the key just sent.
    EXPECT_TRUE(provider(u"mistral"_s).configured);
    EXPECT_EQ(provider(u"mistral"_s).keySource, u"stored"_s);
    EXPECT_EQ(provider(u"mistral"_s).keyHint, u"sk-…6789"_s);
    EXPECT_EQ(requests("GET", "/api/models"), catalogueLoads + 1);
    EXPECT_EQ(requests("GET", "/api/settings"), settingsLoads + 1);
    EXPECT_EQ(server.state().requestsTo("/api/providers/mistral/key").back().body,
              R"({"key":"sk-mistral-0123456789"})");
    EXPECT_TRUE(model->busy().isEmpty());

    // A provider the reloaded list no longer holds is named by its id.
    server.state().script("/api/providers", devserver::Fault::json(R"({"providers":[]})"));
    // The reload that follows this key finds an empty list, so the name "Mistral AI" is no longer
    // available and the toast falls back to the id.
    EXPECT_TRUE(setKey(u"mistral"_s, u"sk-mistral-9876543210"_s));
    EXPECT_EQ(toasts.last(), u"Clé mistral enregistrée sur le serveur"_s);
}

// Which sentence is shown depends on the provider's state after the revocation: anthropic ends up
// with no key at all, while openrouter falls back to the key of the server's environment, whose
// source is "env".
TEST_F(ProvidersModelTest, RevocationsSayWhetherTheServersOwnKeyTakesOver) {
    run([&](auto done) { model->load(done); });
    run([&](auto done) { model->revoke(u"anthropic"_s, done); });
    run([&](auto done) { model->revoke(u"openrouter"_s, done); });
    EXPECT_EQ(
        toasts,
        (QStringList{u"Clé Anthropic révoquée — Anthropic n'est plus configuré."_s,
                     u"Clé OpenRouter révoquée — la clé de l'environnement du serveur prend le relais."_s}));
    EXPECT_FALSE(provider(u"anthropic"_s).configured);
    EXPECT_EQ(provider(u"openrouter"_s).keySource, u"env"_s);

    server.state().script("/api/providers/google/key", devserver::Fault::serverError(500, "req-3"));
    // Cleared together with the toasts so that entry 0 of both lists speaks of the same message.
    errorToasts.clear();
    toasts.clear();
    run([&](auto done) { model->revoke(u"google"_s, done); });
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(errorToasts.value(0));
    // A failed revocation must leave the key as it was, and the provider must no longer be marked
    // busy.
    EXPECT_EQ(provider(u"google"_s).keySource, u"stored"_s);
    EXPECT_TRUE(model->busy().isEmpty());
}

TEST_F(ProvidersModelTest, RefreshingTheCatalogueReloadsThenToastsAndAFailureIsAnErrorToast) {
    run([&](auto done) { model->refreshCatalog(done); });
    EXPECT_EQ(toasts, QStringList{u"Catalogue actualisé"_s});
    // No load was run before in this test, so the one request for the providers comes from the
    // refresh itself.
    EXPECT_EQ(requests("GET", "/api/providers"), 1);

    server.state().script("/api/models/refresh", devserver::Fault::serverError(502, "req-2"));
    run([&](auto done) { model->refreshCatalog(done); });
    // The earlier success plus one for the failure; the last entry of the error flags belongs to
    // the second.
    EXPECT_EQ(toasts.size(), 2);
    EXPECT_TRUE(errorToasts.last());
    // The refreshing state has to end on failure as well, or the catalogue would appear to be
    // refreshing for good.
    EXPECT_FALSE(environment->catalog().isRefreshingCatalog());
}

} // namespace
} // namespace parlane::test
