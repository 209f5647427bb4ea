// Maker: the route, maker slug and maker name derived from a model id and its provider.
#include "models/Maker.h"

#include <gtest/gtest.h>

#include <optional>

using namespace parlane;

namespace {

std::optional<QString> provider(const char* name) {
    return name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt;
}

} // namespace

TEST(Maker, RouteAndCreator) {
    struct Case {
        const char* id;
        const char* provider; // nullptr: no provider
        const char* route;
        const char* creator;
    };
    const Case cases[] = {
        {"or:~MoonshotAI/kimi-k2", nullptr, "openrouter", "moonshot"},
        {"or:~Qwen/qwen3", nullptr, "openrouter", "qwen"},
        {"or:meta-llama/llama-4", "openrouter", "openrouter", "meta"},
        {"or:mistralai", nullptr, "openrouter", "mistral"}, // no "/": the whole rest is the vendor
        {"or:x~ai/m", nullptr, "openrouter", "x~ai"},       // only a leading "~" goes
        {"local:llama3", "anthropic", "local", "local"},
        {"or:deepseek/r1", "local", "openrouter", "deepseek"}, // the "or:" prefix comes before "local"
        {"some-model", "openrouter", "openrouter", "openrouter"},
        {"some-model", "local", "local", "local"},
        {"some-model", "mistral", "direct", "mistral"},
        {"some-model", "MixedCase", "direct", "MixedCase"}, // a provider is taken as it stands
        {"some-model", nullptr, "direct", "unknown"},
        {"some-model", "unknown", "direct", "unknown"},
        {"claude-opus-4", "", "direct", ""}, // a present provider wins over the id's prefix
        {"Claude-3", "unknown", "direct", "anthropic"},
        {"gpt-4o", nullptr, "direct", "openai"},
        {"o3-mini", "openrouter", "openrouter", "openai"},
        {"ChatGPT-4o", nullptr, "direct", "openai"},
        {"grok-4", nullptr, "direct", "xai"},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromUtf8(c.id);
        EXPECT_EQ(Maker::route(id, provider(c.provider)), QString::fromUtf8(c.route)) << c.id;
        EXPECT_EQ(Maker::creator(id, provider(c.provider)), QString::fromUtf8(c.creator)) << c.id;
    }
}

TEST(Maker, DisplayName) {
    struct Case {
        const char* slug;
        const char* name;
    };
    const Case cases[] = {
        {"openai", "OpenAI"},
        {"anthropic", "Anthropic"},
        {"xai", "xAI"},
        {"google", "Google"},
        {"meta", "Meta"},
        {"mistral", "Mistral AI"},
        {"deepseek", "DeepSeek"},
        {"openrouter", "OpenRouter"},
        {"local", "Orchane AI"},
        {"unknown", "\u2014"},
        {"moonshot", "Moonshot"},
        {"OPENAI", "OPENAI"},
        {"qwen-team", "Qwen-team"},
        {"", ""},
        {"éclair", "Éclair"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Maker::displayName(QString::fromUtf8(c.slug)), QString::fromUtf8(c.name)) << c.slug;
    }
}

TEST(Maker, AliasTable) {
    const QHash<QString, QString>& aliases = Maker::aliases();
    EXPECT_EQ(aliases.size(), 13);
    EXPECT_EQ(aliases.value(QStringLiteral("bytedance-seed")), QStringLiteral("bytedance"));
    EXPECT_EQ(aliases.value(QStringLiteral("arcee-ai")), QStringLiteral("arcee"));
    // Built once: every caller sees the same table.
    EXPECT_EQ(&Maker::aliases(), &aliases);
}
