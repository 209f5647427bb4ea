// The providers overview and the key calls against the devserver.
#include "EndpointFixture.h"

#include "api/ProviderEndpoints.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

class ProviderEndpointsTest : public EndpointFixture {};

} // namespace

TEST_F(ProviderEndpointsTest, SendsEachCallAsTheServerExpectsIt) {
    using namespace ProviderEndpoints;
    checkRequests({
        {"overview",
         [&] { return failure(run<ProvidersOverview>(providers)); },
         {"GET", "/api/providers", "", ""}},
        {"set key",
         [&] { return failure(run<void>(setProviderKey, u"a/b c"_s, u" sk-ant-123 "_s)); },
         {"PUT", "/api/providers/a%2Fb%20c/key", "", R"({"key":" sk-ant-123 "})"}},
        {"remove key",
         [&] { return failure(run<ProviderKeyRemoval>(removeProviderKey, u"a/b c"_s)); },
         {"DELETE", "/api/providers/a%2Fb%20c/key", "", "{}"}},
        {"test key",
         [&] { return failure(run<ProviderTestResult>(testProvider, u"a/b c"_s)); },
         {"POST", "/api/providers/a%2Fb%20c/test", "", "{}"}},
    });
}

TEST_F(ProviderEndpointsTest, DecodesTheOverviewKeepingEveryReadableProvider) {
    const auto overview = run<ProvidersOverview>(ProviderEndpoints::providers);
    ASSERT_TRUE(overview.ok()) << overview.error().message.toStdString();
    QStringList ids;
    for (const ProviderInfo& provider : overview->providers) {
        ids.append(provider.id);
    }
    // The provider without "id" is dropped; the others keep their order.
    EXPECT_EQ(ids, (QStringList{u"anthropic"_s, u"openai"_s, u"google"_s, u"xai"_s, u"openrouter"_s,
                                u"local"_s, u"mistral"_s}));
    const ProviderInfo anthropic = *overview->providerWithId(u"anthropic"_s);
    EXPECT_EQ(anthropic.keySourceLabel(), u"Clé enregistrée sur le serveur (chiffrée)"_s);
    EXPECT_EQ(anthropic.validatedAt, QDateTime(QDate(2026, 12, 14), QTime(21, 3, 11, 512), Qt::UTC));
    const ProviderInfo openai = *overview->providerWithId(u"openai"_s);
    EXPECT_EQ(openai.keySourceLabel(), u"Clé de l'environnement du serveur"_s);
    EXPECT_EQ(openai.health->recentFailures, 3); // sent as a text
    const ProviderInfo google = *overview->providerWithId(u"google"_s);
    EXPECT_EQ(google.validatedAt, std::nullopt);
    EXPECT_EQ(google.keyHint, u"AIza…k3"_s);
    // Its models as the catalogue counts them.
    const devserver::DevCatalogue::Counts googleModels = server.state().catalogue().countsOf("google");
    EXPECT_EQ(google.models, (ProviderInfo::Counts{googleModels.total, googleModels.chat}));
    EXPECT_EQ(google.health->state, u"unknown"_s);
    const ProviderInfo xai = *overview->providerWithId(u"xai"_s);
    EXPECT_FALSE(xai.configured); // the text "true" is no Boolean
    EXPECT_EQ(xai.keySourceLabel(), u"Stored"_s);
    EXPECT_EQ(xai.kind, u"models"_s);
    const ProviderInfo local = *overview->providerWithId(u"local"_s);
    EXPECT_EQ(local.name, u"local"_s); // a numeric name falls back to the id
    EXPECT_EQ(local.keySourceLabel(), u"Aucune clé"_s);
    EXPECT_EQ(overview->providerWithId(u"absent"_s), std::nullopt);

    ASSERT_TRUE(overview->logos);
    EXPECT_EQ(overview->logos->makers.size(), 4); // the maker without "color" is dropped
    EXPECT_EQ(overview->logos->aliases.value(u"x-ai"_s), u"xai"_s);
    EXPECT_EQ(overview->categoryRules.size(), 3);

    // Counts as another server writes them: a fractional total, no chat count.
    server.state().script(
        "/api/providers",
        devserver::Fault::json(R"({"providers":[{"id":"google","models":{"total":12.9}}]})"));
    const auto fractional = run<ProvidersOverview>(ProviderEndpoints::providers);
    ASSERT_TRUE(fractional.ok());
    EXPECT_EQ(fractional->providerWithId(u"google"_s)->models, (ProviderInfo::Counts{12, 0}));

    answerNextWith("/api/providers", "variants/providers-list.json");
    EXPECT_EQ(failure(run<ProvidersOverview>(ProviderEndpoints::providers)), unexpected(u"/api/providers"_s));
}

TEST_F(ProviderEndpointsTest, MapsARefusedKeyAndReadsRemovalsAndTests) {
    using namespace ProviderEndpoints;
    APIError refusedWithoutMessage =
        APIError::server(422, u"Le fournisseur a refusé cette clé."_s, u"key_refused"_s);
    EXPECT_EQ(failure(run<void>(setProviderKey, u"openai"_s, u"bad-key"_s)), refusedWithoutMessage);
    EXPECT_EQ(failure(run<void>(setProviderKey, u"xai"_s, u"xai-123"_s)),
              APIError::server(422, u"xAI a répondu 401 : clé inconnue."_s, u"provider_401"_s));
    server.state().script("/api/providers/openai/key", devserver::Fault::serverError(400, "req-9"));
    const auto badRequest = run<void>(setProviderKey, u"openai"_s, u"k"_s);
    ASSERT_FALSE(badRequest.ok());
    EXPECT_EQ(badRequest.error().httpStatus, 400);
    EXPECT_NE(badRequest.error().code, u"key_refused"_s);

    EXPECT_EQ(run<ProviderKeyRemoval>(removeProviderKey, u"openai"_s).valueOr({}),
              (ProviderKeyRemoval{false, true}));
    EXPECT_EQ(run<ProviderKeyRemoval>(removeProviderKey, u"anthropic"_s).valueOr({false, true}),
              (ProviderKeyRemoval{true, false}));

    const auto valid = run<ProviderTestResult>(testProvider, u"anthropic"_s);
    ASSERT_TRUE(valid.ok());
    EXPECT_TRUE(valid->ok);
    EXPECT_EQ(valid->message, u"Clé valide."_s);
    ASSERT_TRUE(valid->info);
    EXPECT_EQ((*valid->info)[u"models"_s], JSONValue(3));
    const auto refused = run<ProviderTestResult>(testProvider, u"xai"_s);
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(*refused, (ProviderTestResult{false, u"Clé refusée (401)."_s, JSONValue()}));

    server.state().script("/api/providers/openai/test", devserver::Fault::notJSON());
    EXPECT_EQ(failure(run<ProviderTestResult>(testProvider, u"openai"_s)), APIError::unreadable());
}
