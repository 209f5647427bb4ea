// Routing modes, efforts and provider names: wire strings, labels, exact matching and title-casing.
#include "models/Effort.h"
#include "models/Provider.h"
#include "models/RoutingMode.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace parlane;

// Pins the fixed words shared with the server and the names shown to people. Routing modes and
// efforts go from enum to wire string and back, by exact match only, and each has a French label.
// Provider names are looser: known ids have set names, and others are title-cased or, when already
// written for people, left alone. The list of known providers is also checked for being one shared
// instance across threads.
TEST(RoutingMode, WireStringsLabelsAndOrder) {
    // The order is part of what is checked. auto is a C++ keyword, so the enumerator is auto_
    // while its wire string stays "auto".
    const QList<RoutingMode> expected{RoutingMode::manual, RoutingMode::auto_, RoutingMode::fast,
                                      RoutingMode::quality, RoutingMode::economy};
    EXPECT_EQ(allRoutingModes(), expected);
    const QStringList wires{"manual", "auto", "fast", "quality", "economy"};
    const QStringList labels{"Manuel", "Automatique", "Rapide", "Qualité", "Économie"};
    // The three lists are read by the same index, so a new mode needs an entry at the same place
    // in each.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rawValue(expected[i]), wires[i]);
        EXPECT_EQ(label(expected[i]), labels[i]);
        EXPECT_EQ(routingModeFromRawValue(wires[i]), expected[i]);
        EXPECT_EQ(Decode<RoutingMode>::from(JSONValue(wires[i])).toOptional(), expected[i]);
    }
}

TEST(Effort, WireStringsLabelsAndOrder) {
    const QList<Effort> expected{Effort::low, Effort::medium, Effort::high, Effort::xhigh, Effort::max};
    EXPECT_EQ(allEfforts(), expected);
    // As with the modes, wires and labels follow the order of expected; a value inserted in one
    // list only would pair it with the wrong label.
    const QStringList wires{"low", "medium", "high", "xhigh", "max"};
    const QStringList labels{"Faible", "Moyen", "Élevé", "Très élevé", "Maximal"};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rawValue(expected[i]), wires[i]);
        EXPECT_EQ(label(expected[i]), labels[i]);
        EXPECT_EQ(effortFromRawValue(wires[i]), expected[i]);
    }
}

TEST(Vocabulary, OnlyTheExactWireStringReads) {
    // Case, blanks and longer words all refuse the text; nothing is trimmed or folded before
    // matching.
    const char* refused[] = {"Auto", "AUTO", " auto", "auto ", "", "automatic"};
    for (const char* text : refused) {
        EXPECT_FALSE(routingModeFromRawValue(QString::fromUtf8(text)).has_value()) << text;
        EXPECT_FALSE(Decode<RoutingMode>::from(JSONValue(text)).ok()) << text;
    }
    EXPECT_FALSE(effortFromRawValue(u"High").has_value());
    EXPECT_FALSE(Decode<Effort>::from(JSONValue("XHIGH")).ok());
    // A value that is not a string fails too.
    EXPECT_FALSE(Decode<RoutingMode>::from(JSONValue(1)).ok());
    EXPECT_FALSE(Decode<Effort>::from(JSONValue()).ok());
}

TEST(Provider, DisplayNamesAndRouteLabels) {
    struct Case {
        std::optional<QString> id;
        QString displayName;
        QString routeLabel;
    };
    // The two functions share title-casing but not their special names: "openai" is OpenAI as a
    // display name and Openai as a route label. An absent id and an empty one differ, the first
    // giving a dash or Direct and the second staying empty.
    const Case cases[] = {
        {std::nullopt, "—", "Direct"},
        {"openai", "OpenAI", "Openai"},
        {"anthropic", "Anthropic", "Anthropic"},
        {"xai", "xAI", "Xai"},
        {"openrouter", "OpenRouter", "OpenRouter"},
        {"tavily", "Tavily", "Tavily"},
        {"local", "Orchane AI (local)", "Local (Orchane)"},
        {"direct", "Direct", "Direct"},
        {"unknown", "Fournisseur inconnu", "Unknown"},
        {"?", "Fournisseur inconnu", "?"},
        {"", "", ""},
        {"mistral", "Mistral", "Mistral"},
        {"deepseek", "Deepseek", "Deepseek"},
        // Matching is exact: other capitals fall through to title-casing.
        {"OpenAI", "Openai", "Openai"},
        {"Local", "Local", "Local"},
        {"google", "Google", "Google"},
        // Words split on blanks only; the blanks are kept untrimmed.
        {" my  PROVIDER ", " My  Provider ", " My  Provider "},
        {"éclair-IA", "Éclair-ia", "Éclair-ia"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Provider::displayName(c.id), c.displayName) << c.id.value_or("<absent>").toStdString();
        EXPECT_EQ(Provider::routeLabel(c.id), c.routeLabel) << c.id.value_or("<absent>").toStdString();
    }
}

// "Servi par anthropic" showed a raw id; names the server already wrote for people stay as sent.
TEST(Provider, ServedByNamesBareIdsAndKeepsWrittenNames) {
    // A bare lowercase id gets its display name, and a name that already has capitals is kept, so
    // "deepinfra" would gain one capital while "DeepInfra" stays. Around the " · " separator each
    // side is treated separately: "openrouter · deepinfra" becomes "OpenRouter · Deepinfra".
    const std::pair<QString, QString> cases[] = {
        {"anthropic", "Anthropic"},
        {"openai", "OpenAI"},
        {"local", "Orchane AI (local)"},
        {"ollama", "Ollama"},
        {"together-ai", "Together-ai"},
        {"OpenRouter · Together", "OpenRouter · Together"},
        {"OpenRouter · anthropic", "OpenRouter · Anthropic"},
        {"openrouter · deepinfra", "OpenRouter · Deepinfra"},
        {"DeepInfra", "DeepInfra"},
        {"Azure OpenAI", "Azure OpenAI"},
        {"", ""},
    };
    for (const auto& [served, label] : cases) {
        EXPECT_EQ(Provider::servedByLabel(served), label) << served.toStdString();
    }
}

TEST(Provider, KnownListIsBuiltOnceForEveryThread) {
    const QStringList expected{"openai", "anthropic", "xai", "openrouter", "local"};
    // Several threads reaching the list together all see the same single, complete instance.
    std::array<const QStringList*, 8> seen{};
    std::array<std::thread, 8> threads;
    for (size_t i = 0; i < threads.size(); ++i) {
        // i is captured by value because the loop goes on changing it. Each thread writes only its
        // own slot of seen, so no lock is needed.
        threads[i] = std::thread([&seen, i] { seen[i] = &Provider::known(); });
    }
    for (std::thread& thread : threads) {
        // Joining comes before seen is read, which makes the threads' writes visible here. A
        // std::thread destroyed while still joinable would end the program.
        thread.join();
    }
    for (const QStringList* list : seen) {
        // These are addresses, so equal contents in separate copies would not pass.
        EXPECT_EQ(list, &Provider::known());
    }
    EXPECT_EQ(Provider::known(), expected);
    // Having a display name does not put an id on this list: tavily has one and is still left out.
    EXPECT_FALSE(Provider::known().contains(QStringLiteral("tavily")));
}
