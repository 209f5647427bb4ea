// parseLink: the raw text's case rules, the conversation id pattern, and the bounded "new" text.
#include "shell/DeepLink.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Feeds raw link texts to parseLink and checks the action each one yields: a conversation to open,
// a new conversation with or without text, or no link. The helpers openedId and newText unwrap the
// result, and each turns the other kind of action into an empty optional. A table covers
// conversation links row by row, while the NewLinks tests cover the query's text item and its
// length limit.
std::optional<QString> openedId(const QString& raw) {
    const std::optional<DeepLink> link = parseLink(raw);
    if (!link) {
        return std::nullopt;
    }
    const auto* open = std::get_if<DeepLink::OpenConversation>(&link->action);
    // A link that parses to another action gives nullopt too, so a nullptr row means that no
    // conversation is opened, not that parsing failed.
    return open ? std::optional<QString>(open->id) : std::nullopt;
}

struct ConversationCase {
    const char* raw;
    const char* id; // nullptr: no link
};

class ConversationLinks : public ::testing::TestWithParam<ConversationCase> {};

TEST_P(ConversationLinks, ReadExactly) {
    const ConversationCase& row = GetParam();
    const std::optional<QString> id = openedId(QString::fromUtf8(row.raw));
    if (row.id == nullptr) {
        EXPECT_FALSE(id.has_value()) << row.raw;
    } else {
        // value_or turns a missing id into a readable mismatch instead of reading an empty
        // optional.
        EXPECT_EQ(id.value_or(QStringLiteral("<none>")), QString::fromUtf8(row.id)) << row.raw;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConversationLinks,
    ::testing::Values(
        ConversationCase{"parlane://c/conv_abc123", "conv_abc123"},
        ConversationCase{"parlane:c/conv_abc123", "conv_abc123"},
        ConversationCase{"parlane://c/conv_abc123/", "conv_abc123"},
        ConversationCase{"parlane:///c//conv_abc123", "conv_abc123"},
        ConversationCase{"parlane://conversation/conv_9", "conv_9"},
        ConversationCase{"PARLANE://c/conv_abc", "conv_abc"},
        ConversationCase{"PaRlAnE:c/conv_abc", "conv_abc"},
        ConversationCase{"parlane://c/conv_abc?x=1#frag", "conv_abc"},
        // Only the scheme ignores case.
        ConversationCase{"parlane://C/conv_abc", nullptr},
        ConversationCase{"parlane://Conversation/conv_abc", nullptr},
        // The id pattern.
        ConversationCase{"parlane://c/conv_Abc", nullptr}, ConversationCase{"parlane://c/conv_a-b", nullptr},
        ConversationCase{"parlane://c/conv_", nullptr}, ConversationCase{"parlane://c/CONV_abc", nullptr},
        ConversationCase{"parlane://c/conv_\xC3\xA9t\xC3\xA9", nullptr},
        ConversationCase{"parlane://c/conv_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                         "conv_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        ConversationCase{"parlane://c/conv_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr},
        ConversationCase{"parlane://c/conv_%2e%2e", nullptr},
        ConversationCase{"parlane://c/conv_a%2Fb", nullptr},
        // Component counts and other shapes.
        ConversationCase{"parlane://c/conv_abc/extra", nullptr}, ConversationCase{"parlane://c", nullptr},
        ConversationCase{"parlane://", nullptr}, ConversationCase{"parlane:", nullptr},
        ConversationCase{"parlane://settings/conv_abc", nullptr},
        ConversationCase{"https://c/conv_abc", nullptr}, ConversationCase{"c/conv_abc", nullptr},
        ConversationCase{"xparlane://c/conv_abc", nullptr}, ConversationCase{"", nullptr}));

// Two levels of optional keep two answers apart: the outer one is empty when there is no
// new-conversation link, the inner one when the link carries no text.
std::optional<std::optional<QString>> newText(const QString& raw) {
    const std::optional<DeepLink> link = parseLink(raw);
    if (!link) {
        return std::nullopt;
    }
    const auto* created = std::get_if<DeepLink::NewConversation>(&link->action);
    if (created == nullptr) {
        return std::nullopt;
    }
    return created->text;
}

TEST(NewLinks, TakeTheFirstTextItemDecoded) {
    EXPECT_EQ(newText(QStringLiteral("parlane://new?text=Bonjour%20%C3%A0%20toi")),
              std::optional<QString>(QStringLiteral("Bonjour à toi")));
    EXPECT_EQ(newText(QStringLiteral("parlane:new?a=1&text=un&text=deux")),
              std::optional<QString>(QStringLiteral("un")));
    // "+" is not a space in a URL's query.
    EXPECT_EQ(newText(QStringLiteral("parlane://new?text=a+b")),
              std::optional<QString>(QStringLiteral("a+b")));
    EXPECT_EQ(newText(QStringLiteral("parlane://new/whatever/follows?text=x")),
              std::optional<QString>(QStringLiteral("x")));
    // An empty value after the equals sign is an empty text, whereas a bare "text" item carries
    // none.
    EXPECT_EQ(newText(QStringLiteral("PARLANE://new?text=")), std::optional<QString>(QString()));
}

TEST(NewLinks, WithoutAUsableTextItemCarryNoText) {
    // The bytes FF FE are not valid UTF-8, so that item is unusable, yet the link still opens a
    // new conversation.
    for (const char* raw : {"parlane://new", "parlane://new?", "parlane://new?texte=x", "parlane://new?text",
                            "parlane://new?Text=x", "parlane://new?text=%FF%FE"}) {
        const auto text = newText(QString::fromUtf8(raw));
        ASSERT_TRUE(text.has_value()) << raw;
        EXPECT_FALSE(text->has_value()) << raw;
    }
    EXPECT_FALSE(newText(QStringLiteral("parlane://New?text=x")).has_value());
}

TEST(NewLinks, CutTheTextAtTwentyThousandCharacters) {
    const QString longText(25'000, u'a');
    const auto cut = newText(QStringLiteral("parlane://new?text=") + longText);
    // Both levels must be set before the double dereference below.
    ASSERT_TRUE(cut.has_value() && cut->has_value());
    EXPECT_EQ((*cut)->size(), 20'000);

    // An accented letter written with a combining mark counts once and is never split.
    QString combined;
    for (int i = 0; i < 20'001; ++i) {
        // Each turn adds "e" and the escaped UTF-8 of U+0301, two UTF-16 units once decoded. The
        // 20,001 letters make 40,002 units, and the cut to 20,000 letters leaves 40,000.
        combined += QStringLiteral("e%CC%81");
    }
    const auto graphemes = newText(QStringLiteral("parlane://new?text=") + combined);
    ASSERT_TRUE(graphemes.has_value() && graphemes->has_value());
    EXPECT_EQ((*graphemes)->size(), 40'000);
    EXPECT_TRUE((*graphemes)->endsWith(QStringLiteral("e\u0301")));
}

} // namespace
