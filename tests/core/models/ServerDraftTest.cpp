// The server draft's shapes: when there is no draft, and how text and attachments degrade without
// losing track of what could not be read.
#include "models/ServerDraft.h"

#include <gtest/gtest.h>

using namespace parlane;

// Feeds whole server answers to ServerDraft::fromAnswer and checks what is left of the draft. No
// draft comes back unless the root is an object with a non-null draft member; past that point
// damage is counted instead of refused. Attachments that cannot be read go to a list of their own,
// and that list decides whether the draft's attachment ids may be used as complete.
TEST(ServerDraft, Shapes) {
    struct Case {
        const char* name;
        const char* json;
        bool hasDraft;
        QString text;
        qsizetype readable;
        qsizetype unreadable;
    };
    // A missing or null attachments member counts as no attachments, but one of the wrong type
    // counts as a single unreadable one. In the row with one good entry, both the numeric id and
    // the bare "y" are unreadable, hence 1 and 2.
    const Case cases[] = {
        {"root is an array", R"([{"draft":{"text":"x"}}])", false, {}, 0, 0},
        {"no draft member", R"({})", false, {}, 0, 0},
        {"draft null", R"({"draft":null})", false, {}, 0, 0},
        {"text without attachments", R"({"draft":{"text":"Bonjour"}})", true, QStringLiteral("Bonjour"), 0,
         0},
        {"text as a number", R"({"draft":{"text":12,"attachments":[]}})", true, {}, 0, 0},
        {"attachments null", R"({"draft":{"text":"a","attachments":null}})", true, QStringLiteral("a"), 0, 0},
        {"two readable attachments", R"({"draft":{"attachments":[{"id":"x"},{"id":"y"}]}})", true, {}, 2, 0},
        {"one bad attachment", R"({"draft":{"text":"a","attachments":[{"id":"x"},{"id":7},"y"]}})", true,
         QStringLiteral("a"), 1, 2},
        {"attachments not a list", R"({"draft":{"text":"a","attachments":{"id":"x"}}})", true,
         QStringLiteral("a"), 0, 1},
    };
    for (const Case& row : cases) {
        const std::optional<ServerDraft> draft = ServerDraft::fromAnswer(*JSONValue::parse(row.json));
        ASSERT_EQ(draft.has_value(), row.hasDraft) << row.name;
        if (!draft) {
            continue;
        }
        EXPECT_EQ(draft->text, row.text) << row.name;
        EXPECT_EQ(draft->attachments.size(), row.readable) << row.name;
        EXPECT_EQ(draft->unreadableAttachments.size(), row.unreadable) << row.name;
        EXPECT_EQ(draft->attachmentsComplete(), row.unreadable == 0) << row.name;
        // The ids are given only when nothing was unreadable. A draft with no attachments still
        // has a value here, so an empty list and an unknown one stay apart.
        EXPECT_EQ(draft->completeAttachmentIds().has_value(), row.unreadable == 0) << row.name;
    }
}

TEST(ServerDraft, CompleteAttachmentIdsKeepTheServersOrder) {
    const auto draft =
        ServerDraft::fromAnswer(*JSONValue::parse(R"({"draft":{"attachments":[{"id":"b"},{"id":"a"}]}})"));
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->completeAttachmentIds(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
}
