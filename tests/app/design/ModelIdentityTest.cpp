// The logo registry file and its lookups, model identities from a catalogue model and from a bare
// id, their spoken label, and the one-line price and route texts.
#include "design/ModelIdentity.h"
#include "design/LogoRegistry.h"
#include "design/ModelTexts.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Follows a model from raw JSON to the texts shown for it. decodedModel turns a JSON literal into
// an AIModel, testRegistry supplies a small fixed logo registry, and the tests feed both into
// identities, spoken labels, prices and short names. The registry is tested first, for parsing and
// for lookups, since identities draw their logo keys and some maker names from it. One test reads
// the shipped registry instead and checks rules that the loader does not enforce.
AIModel decodedModel(const char* json) {
    const std::optional<JSONValue> value = JSONValue::parse(json);
    EXPECT_TRUE(value.has_value()) << json;
    // The helper returns a value, so it cannot use the ASSERT macros, which need a void function.
    // A failed parse is recorded and decoding goes on with a default JSONValue, so the caller
    // still gets an AIModel and the test is marked as failed.
    Result<AIModel> model = AIModel::decode(value.value_or(JSONValue()));
    EXPECT_TRUE(model.ok()) << json;
    return model.ok() ? *model : AIModel();
}

// A small registry: two makers (one with a colour variant), a maker key written with capitals, an
// alias to a maker, an alias to a missing maker and an alias to another alias.
const char* kRegistry = R"({
  "source": "test", "license": null, "extra": 1,
  "makers": {
    "openai": {"name": "OpenAI", "color": true, "tint": "#10A37F", "extra": [1]},
    "mistral": {"name": "Mistral AI", "color": false},
    "Meta": {"name": "Meta", "color": false}
  },
  "aliases": {"mistralai": "mistral", "gone": "nobody", "twice": "mistralai", "facebook": "Meta"}
})";

const LogoRegistry& testRegistry() {
    // Parsed once, on first use, and then shared by the tests. It is const, so no test can change
    // what another one sees.
    static const LogoRegistry registry = LogoRegistry::fromData(kRegistry);
    return registry;
}

} // namespace

TEST(LogoRegistry, ReadsTheFileAndIgnoresUnknownKeys) {
    const LogoRegistry& registry = testRegistry();
    EXPECT_EQ(registry.makers().size(), 3);
    // All four aliases are kept, including "gone", whose target does not exist, and "twice", which
    // points to another alias. Loading does not check targets; only the lookup turns such names
    // away.
    EXPECT_EQ(registry.aliases().size(), 4);
    EXPECT_EQ(registry.source(), "test");
    EXPECT_EQ(registry.license(), "") << "null reads as absent";
    const LogoRegistry::MakerEntry* openai = registry.entry(QStringLiteral("openai"));
    ASSERT_NE(openai, nullptr);
    EXPECT_EQ(openai->name, "OpenAI");
    EXPECT_TRUE(openai->color);
    // The tint is read as a hexadecimal RGB colour. It is optional: the next check finds none for
    // a maker that leaves it out.
    EXPECT_EQ(openai->tint, QColor(0x10, 0xA3, 0x7F));
    EXPECT_FALSE(registry.entry(QStringLiteral("mistral"))->tint.has_value());
}

TEST(LogoRegistry, AnyFaultInTheFileLeavesTheWholeRegistryEmpty) {
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"not JSON", R"({"makers": {)"},
        {"not an object", R"([])"},
        {"makers missing", R"({"aliases": {}})"},
        {"aliases missing", R"({"makers": {"openai": {"name": "OpenAI", "color": true}}})"},
        {"a maker without color",
         R"({"makers": {"openai": {"name": "OpenAI", "color": true}, "xai": {"name": "xAI"}}, "aliases": {}})"},
        {"color as a number", R"({"makers": {"xai": {"name": "xAI", "color": 1}}, "aliases": {}})"},
        {"a maker that is not an object", R"({"makers": {"xai": "xAI"}, "aliases": {}})"},
        {"an alias to a number", R"({"makers": {}, "aliases": {"x": 3}})"},
        {"source of another type", R"({"source": 2, "makers": {}, "aliases": {}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading is all or nothing. In "a maker without color" the first maker is complete, yet
        // it is dropped along with the faulty one, so a caller never meets a half-read registry.
        const LogoRegistry registry = LogoRegistry::fromData(c.json);
        EXPECT_TRUE(registry.makers().isEmpty());
        EXPECT_TRUE(registry.aliases().isEmpty());
        EXPECT_EQ(registry.source(), "");
    }
    // A bad tint is only our own extra: the maker stays, without a colour.
    const LogoRegistry tinted = LogoRegistry::fromData(
        R"({"makers": {"xai": {"name": "xAI", "color": true, "tint": "black"}}, "aliases": {}})");
    // Guards the dereference on the next line, since entry() gives a null pointer for a key it
    // does not hold.
    ASSERT_NE(tinted.entry(QStringLiteral("xai")), nullptr);
    EXPECT_FALSE(tinted.entry(QStringLiteral("xai"))->tint.has_value());
    // An unreadable path ends like a faulty file, with an empty registry, so callers have one
    // failure state to handle.
    EXPECT_TRUE(LogoRegistry::load(QStringLiteral("/nonexistent/LogoRegistry.json")).makers().isEmpty());
}

TEST(LogoRegistry, LogoKeyLowerCasesAndFollowsOneAlias) {
    const struct {
        std::optional<QString> maker;
        std::optional<QString> key;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("openai"), QStringLiteral("openai")},
        {QStringLiteral("OpenAI"), QStringLiteral("openai")},
        {QStringLiteral("MistralAI"), QStringLiteral("mistral")},
        {QStringLiteral("gone"), std::nullopt},  // the alias names no maker
        {QStringLiteral("twice"), std::nullopt}, // an alias of an alias is not followed
        {QStringLiteral("Meta"), std::nullopt},  // a capitalised key is reached only as an alias target
        {QStringLiteral("facebook"), QStringLiteral("Meta")},
        {QStringLiteral("unknown"), std::nullopt},
    };
    for (const auto& c : cases) {
        // The name is lower-cased first, then matched against the makers, then sent through at
        // most one alias. "MistralAI" becomes "mistralai", an alias of the maker "mistral". "Meta"
        // becomes "meta", which no maker key matches, while "facebook" leads to "Meta", because an
        // alias target is used as written. An absent or empty name has no key.
        EXPECT_EQ(testRegistry().logoKey(c.maker), c.key)
            << c.maker.value_or(QStringLiteral("(none)")).toStdString();
    }
    EXPECT_EQ(LogoRegistry().logoKey(QStringLiteral("openai")), std::nullopt)
        << "an empty registry knows nothing";
}

TEST(LogoRegistry, TheShippedFileLoadsAndEveryAliasReachesAMaker) {
    const LogoRegistry& shipped = LogoRegistry::shared();
    // Both calls must return the same object, so references to the shared registry can be compared
    // and kept.
    EXPECT_EQ(&shipped, &LogoRegistry::shared());
    ASSERT_FALSE(shipped.makers().isEmpty());
    for (auto it = shipped.makers().constBegin(); it != shipped.makers().constEnd(); ++it) {
        // Lookups lower-case the name they are given, so a maker key with a capital could be
        // reached only through an alias.
        EXPECT_EQ(it.key(), it.key().toLower());
        EXPECT_FALSE(it->name.isEmpty()) << it.key().toStdString();
        // The two must agree in both directions: a colour variant without a tint fails, and so
        // does a tint on a maker without a colour variant.
        EXPECT_EQ(it->color, it->tint.has_value())
            << "a colour variant needs its colour: " << it.key().toStdString();
    }
    for (auto it = shipped.aliases().constBegin(); it != shipped.aliases().constEnd(); ++it) {
        // A dangling alias loads without complaint and simply finds nothing when looked up, so a
        // mistyped target in the shipped file would show up here.
        EXPECT_TRUE(shipped.makers().contains(it.value())) << it.key().toStdString();
    }
    EXPECT_EQ(shipped.logoKey(QStringLiteral("meta-llama")), QStringLiteral("meta"));
}

TEST(ModelIdentity, FromACatalogueModel) {
    // The raw string needs its own delimiter: the display name ends in a bracket followed by a
    // quote, which would close a plain R"( literal too early.
    const AIModel model = decodedModel(R"json({"id":"claude-x","displayName":"Claude Opus 4 (2025-05-14)",
        "route":"direct","creator":"anthropic","creatorName":"Anthropic","status":"catalog"})json");
    const ModelIdentity full(model, false, testRegistry());
    EXPECT_EQ(full.id, "claude-x");
    EXPECT_EQ(full.name, "Claude Opus 4 (2025-05-14)");
    EXPECT_EQ(full.logo, std::nullopt) << "anthropic is not in the test registry";
    EXPECT_EQ(full.creatorName, "Anthropic");
    EXPECT_EQ(full.route, "direct");
    EXPECT_TRUE(full.isCatalogOnly);
    EXPECT_TRUE(full.isKnown);
    // With the flag set the name is shortened: the leading word and the bracketed date go, and
    // "Opus 4" is left. The same model without the flag keeps its full display name.
    EXPECT_EQ(ModelIdentity(model, true, testRegistry()).name, "Opus 4");

    // The model's own logo wins, kept as it stands even when the registry does not know it.
    const AIModel withLogo =
        decodedModel(R"({"id":"m","logo":"Nobody","creator":"openai","status":"verified"})");
    // A logo given by the model skips the registry: "Nobody" is returned although the creator
    // would have led to a known key.
    EXPECT_EQ(ModelIdentity(withLogo, false, testRegistry()).logo, QStringLiteral("Nobody"));
    EXPECT_FALSE(ModelIdentity(withLogo, false, testRegistry()).isCatalogOnly);
    const AIModel byCreator = decodedModel(R"({"id":"m","creator":"MistralAI"})");
    // With no logo of its own, the model falls back on its creator, which goes through logoKey and
    // so gets the same lower-casing and alias step.
    EXPECT_EQ(ModelIdentity(byCreator, false, testRegistry()).logo, QStringLiteral("mistral"));
}

TEST(ModelIdentity, FromABareId) {
    const struct {
        const char* id;
        const char* name;
        std::optional<QString> logo;
        const char* creatorName;
        const char* route;
    } cases[] = {
        {"or:mistralai/mistral-large", "mistralai/mistral-large", QStringLiteral("mistral"), "Mistral AI",
         "openrouter"},
        {"or:~openai/gpt-x", "~openai/gpt-x", QStringLiteral("openai"), "OpenAI", "openrouter"},
        {"local:qwen3:8b", "qwen3:8b", std::nullopt, "Orchane AI", "local"},
        {"gpt-5", "gpt-5", QStringLiteral("openai"), "OpenAI", "direct"},
        {"OR:mistralai/x", "OR:mistralai/x", std::nullopt, "—", "direct"}, // prefixes are case-sensitive
        {"or:", "", std::nullopt, "", "openrouter"},
        {"or:local:x", "local:x", std::nullopt, "Local:x", "openrouter"}, // one prefix only
        {"—", "—", std::nullopt, "—", "direct"},
        {"or:deepseek/r1", "deepseek/r1", std::nullopt, "DeepSeek", "openrouter"}, // name from Maker
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The route comes from the id's prefix, which is removed once: "or:local:x" leaves the
        // name "local:x" and does not become local. The maker is the part before the slash; a
        // leading "~" stays in the name but is ignored when the logo is looked up. An id without a
        // slash may still find its maker, as "gpt-5" does. The id field keeps the full text,
        // prefix included.
        const ModelIdentity identity(QString::fromUtf8(c.id), testRegistry());
        EXPECT_EQ(identity.id, QString::fromUtf8(c.id));
        EXPECT_EQ(identity.name, QString::fromUtf8(c.name));
        EXPECT_EQ(identity.logo, c.logo);
        EXPECT_EQ(identity.creatorName, QString::fromUtf8(c.creatorName));
        EXPECT_EQ(identity.route, QString::fromUtf8(c.route));
        EXPECT_FALSE(identity.isCatalogOnly);
        // An identity made from a bare id has no catalogue model behind it, so both flags stay
        // false, even when the registry recognises its maker.
        EXPECT_FALSE(identity.isKnown);
    }
}

TEST(ModelIdentity, EqualityTakesEveryField) {
    ModelIdentity a(QStringLiteral("gpt-5"), testRegistry());
    ModelIdentity b = a;
    EXPECT_EQ(a, b);
    // Only this flag is changed while id, name and route stay the same, so equality cannot rest on
    // the id alone.
    b.isKnown = true;
    EXPECT_NE(a, b);
}

TEST(ModelIdentity, AccessibilityLabel) {
    const struct {
        const char* route;
        bool catalogOnly;
        const char* label;
    } cases[] = {
        {"direct", false, "Nom, Fab"},
        {"openrouter", false, "Nom, Fab, via OpenRouter"},
        {"openrouter", true, "Nom, Fab, via OpenRouter, non testé par le banc"},
        {"local", true, "Nom, Fab, inférence locale Orchane, non testé par le banc"},
        {"elsewhere", false, "Nom, Fab"},
    };
    for (const auto& c : cases) {
        // The fields are set by hand on a default identity, so the label is tested apart from any
        // parsing. It joins name, maker, a phrase for the route and a note for models that are
        // only in the catalogue. "direct" adds no phrase, and neither does a route it does not
        // recognise.
        ModelIdentity identity;
        identity.name = QStringLiteral("Nom");
        identity.creatorName = QStringLiteral("Fab");
        identity.route = QString::fromUtf8(c.route);
        identity.isCatalogOnly = c.catalogOnly;
        EXPECT_EQ(identity.accessibilityLabel(), QString::fromUtf8(c.label));
    }
}

TEST(ModelTexts, FormatPriceWritesFrenchCanadianNumbers) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {15, "15"},
        {2.5, "2,5"},
        {0.1, "0,1"},     // 0.1 is not below 0.1: two decimals allowed
        {0.075, "0,075"}, // below 0.1: three
        {0.0754, "0,075"},
        {0.12345, "0,12"},
        {3.999, "4"},
        {0, "0"},
        {1234.5, "1\u00A0234,5"}, // a no-break space between thousands
        {1000000, "1\u00A0000\u00A0000"},
    };
    for (const auto& c : cases) {
        // Decimals are a maximum, and trailing zeros go. From 0.1 upwards two are allowed, so
        // 0.12345 gives "0,12" and 3.999 rounds to 4,00 and shows "4"; below 0.1 a third is
        // allowed, so 0.0754 keeps "0,075".
        EXPECT_EQ(formatPrice(c.value), QString::fromUtf8(c.text)) << c.value;
    }
}

TEST(ModelTexts, PriceSummary) {
    const struct {
        const char* json;
        const char* summary;
    } cases[] = {
        {R"({"id":"a","contextWindow":128000,"pricing":{"input":2.5,"output":10}})",
         "128k · 2,5 / 10 $ par M"},
        {R"({"id":"a","pricing":{"input":"0.075","output":0.3}})", "0,075 / 0,3 $ par M"},
        {R"({"id":"local:q","contextWindow":32768})", "32k · local · 0 $"},
        {R"({"id":"local:q","categories":["free"]})", "local · 0 $"},
        {R"({"id":"a","categories":["free"],"pricing":{"input":-1,"output":0}})", "prix variable"},
        {R"({"id":"a","pricing":{"input":0,"output":"-1"}})", "prix variable"},
        {R"({"id":"a","categories":["free"],"pricing":{"input":1,"output":2}})", "gratuit"},
        {R"({"id":"a","contextWindow":8000,"pricing":{"input":1}})", "8.0k"},
        {R"({"id":"a"})", ""},
    };
    for (const auto& c : cases) {
        // The order of the rules shows in the mixed rows. A price of -1 means variable and wins
        // over the free category, and the free category wins over real prices. Prices may arrive
        // as numbers or as strings. With only one of the two prices the price part is left out, so
        // just the window remains, or nothing at all. Window sizes are not rounded up: 32768 shows
        // as "32k".
        EXPECT_EQ(priceSummary(decodedModel(c.json)), QString::fromUtf8(c.summary)) << c.json;
    }
}

TEST(ModelTexts, ShortNameWithRoute) {
    // The route is read from the id here, as these models give none: the name is shortened as for
    // an identity, then the route is added after a dot. A direct model gets no suffix.
    EXPECT_EQ(
        shortNameWithRoute(decodedModel(R"json({"id":"or:a/b","displayName":"Claude X (2025-01-02)"})json")),
        "X · OpenRouter");
    EXPECT_EQ(shortNameWithRoute(decodedModel(R"({"id":"local:q","displayName":"Qwen"})")), "Qwen · local");
    EXPECT_EQ(shortNameWithRoute(decodedModel(R"({"id":"gpt","displayName":"GPT"})")), "GPT");
}
