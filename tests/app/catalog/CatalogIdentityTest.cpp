// How a model id is shown through the catalogue store, the lookup badges take from it, and the
// capability names glyphs take from the facet table.
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogIdentity.h"
#include "catalog/ModelFacet.h"
#include "design/CapabilityGlyphs.h"
#include "design/ModelChip.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Puts two records with the same id into a catalogue store and checks which name comes out by two
// routes: a direct identity call, and the lookup handed to a badge. The client is there because
// the store's constructor takes one; the fixture fills the store through apply, so no load is run.
// The last test needs no fixture and compares the glyph naming's default answers with the facet
// table's.
class CatalogIdentityTest : public ::testing::Test {
protected:
    CatalogIdentityTest()
        : client(*ServerConfiguration::fromText(u"http://127.0.0.1:9"_s), transport, secrets,
                 APIClient::defaultUserAgent())
        , store(client, nullptr) {
        AIModel fields;
        fields.id = u"claude-sonnet-4"_s;
        fields.displayName = u"Claude Sonnet 4"_s;
        fields.provider = u"anthropic"_s;
        fields.status = u"catalog"_s;
        fields.available = true;
        // Same id under another display name: the first record has to win, so a lookup that kept
        // the last one would show "Second copy".
        AIModel copy = fields;
        copy.displayName = u"Second copy"_s;
        ModelCatalog catalog;
        catalog.models = {AIModel::make(fields), AIModel::make(copy)};
        store.apply(catalog);
    }

    // Members are built in the order declared here, whatever the initialiser list says, so
    // transport and secrets exist when client receives them, and client exists when store does.
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient client;
    CatalogStore store;
};

} // namespace

TEST_F(CatalogIdentityTest, NamesAbsentListedAndUnlistedIds) {
    struct Case {
        const char* name;
        std::optional<QString> id;
        bool shortName;
        QString shownName;
        bool known;
    };
    const Case cases[] = {
        {"no id", std::nullopt, false, u"\u2014"_s, false},
        {"listed, full name (first of a repeated id)", u"claude-sonnet-4"_s, false, u"Claude Sonnet 4"_s, true},
        {"listed, short name", u"claude-sonnet-4"_s, true, u"Sonnet 4"_s, true},
        {"unlisted OpenRouter id", u"or:vendor/model"_s, false, u"vendor/model"_s, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ModelIdentity identity = CatalogIdentity::identity(store, row.id, row.shortName);
        EXPECT_EQ(identity.name, row.shownName);
        EXPECT_EQ(identity.isKnown, row.known);
    }
    EXPECT_TRUE(CatalogIdentity::identity(store, u"claude-sonnet-4"_s).isCatalogOnly);
}

TEST_F(CatalogIdentityTest, BadgesNameModelsThroughTheStore) {
    const ModelBadge badge(u"ignored"_s, std::nullopt, u"claude-sonnet-4"_s, CatalogIdentity::lookup(store));
    ASSERT_NE(badge.chip(), nullptr);
    EXPECT_EQ(badge.chip()->identity().name, u"Claude Sonnet 4"_s);
    EXPECT_TRUE(badge.chip()->identity().isKnown);
}

TEST(CapabilityNaming, DefaultsToTheFacetTable) {
    const CapabilityGlyphs::Naming naming;
    EXPECT_EQ(naming.symbolFor(u"vision"_s), ModelFacet::capabilitySymbol(u"vision"_s));
    // Shows that vision has an entry of its own: if both sides above fell back to "circle", they
    // would still be equal.
    EXPECT_NE(naming.symbolFor(u"vision"_s), u"circle"_s);
    EXPECT_EQ(naming.labelFor(u"vision"_s), ModelFacet::capabilityLabel(u"vision"_s));
    EXPECT_EQ(naming.symbolFor(u"telepathy"_s), u"circle"_s);
    EXPECT_EQ(naming.labelFor(u"telepathy"_s), u"telepathy"_s);
}
