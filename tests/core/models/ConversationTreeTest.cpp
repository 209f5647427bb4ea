// ConversationTree: node, option and group defaults and the lossy family and variant lists.
#include "models/ConversationTree.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Invalid JSON text is decoded as a default JSONValue. A refused tree fails the test but returns
// an empty tree, so value() is only called on success.
ConversationTree decodedTree(const char* json) {
    const Result<ConversationTree> tree =
        ConversationTree::decode(JSONValue::parse(json).value_or(JSONValue()));
    EXPECT_TRUE(tree.ok()) << json;
    return tree.ok() ? tree.value() : ConversationTree{};
}

} // namespace

TEST(ConversationTree, NodeDefaultsAndDroppedNodes) {
    const ConversationTree tree = decodedTree(R"({"family":[
        {"id":"a"}, {"id":5,"title":"x"}, {"id":"b","title":"","branch_label":"","parent_id":"a"}, "c"
    ]})");
    // The numeric id and the bare text "c" cost their elements; a node needs a text id and nothing
    // else.
    ASSERT_EQ(tree.family.size(), 2);
    const ConversationTree::Node& a = tree.family[0];
    EXPECT_EQ(a.title, u"Sans titre");
    EXPECT_EQ(a.messageCount, 0);
    EXPECT_EQ(a.depth, 0);
    EXPECT_TRUE(a.isRoot());
    // An empty title is kept, since only a missing one gets "Sans titre". An empty branch label,
    // by contrast, counts as none.
    EXPECT_EQ(tree.family[1].title, u"");
    EXPECT_FALSE(tree.family[1].branchLabel.has_value());
    EXPECT_FALSE(tree.family[1].isRoot());
    EXPECT_TRUE(tree.hasBranches());
}

TEST(ConversationTree, NodeNumbers) {
    struct Case {
        const char* depth;
        qint64 expected;
    };
    // Each depth is raw JSON. Negative depths are raised to 0, numeric text is read, and 2.7 loses
    // its fraction to give 2.
    const Case cases[] = {{"-2", 0}, {"0", 0}, {"null", 0}, {"\"deep\"", 0}, {"\"3\"", 3}, {"2.7", 2}};
    for (const Case& c : cases) {
        const QByteArray json =
            QByteArray(R"({"family":[{"id":"a","message_count":"12","depth":)") + c.depth + "}]}";
        const ConversationTree tree = decodedTree(json.constData());
        ASSERT_EQ(tree.family.size(), 1) << c.depth;
        EXPECT_EQ(tree.family[0].depth, c.expected) << c.depth;
        // The count stays the same in all rows, so a bad depth is shown not to disturb the field
        // beside it.
        EXPECT_EQ(tree.family[0].messageCount, 12);
    }
}

TEST(ConversationTree, NodeDates) {
    const ConversationTree tree = decodedTree(
        R"({"family":[{"id":"a","created_at":"2025-03-07T10:00:00Z","last_at":"bientôt","archived_at":3}]})");
    // One readable date stands beside an unreadable text and a number; those two are left unset
    // and the node is kept.
    EXPECT_EQ(tree.family[0].createdAt, QDateTime(QDate(2025, 3, 7), QTime(10, 0), Qt::UTC));
    EXPECT_FALSE(tree.family[0].lastAt.has_value());
    EXPECT_FALSE(tree.family[0].archivedAt.has_value());
}

TEST(ConversationTree, VariantGroupsAndOptions) {
    const ConversationTree tree = decodedTree(R"({"variants":[
        {"options":[{"id":"o1","active":"true"},{"active":true},{"id":"o2","active":true,"createdAt":"2025-03-07"}]},
        {"parent_id":"m1","role":"user"},
        3
    ]})");
    ASSERT_EQ(tree.variants.size(), 2);
    // A group's id joins the parent and the role. Without them it uses "root" and "assistant";
    // with m1 and user it is "m1:user".
    EXPECT_EQ(tree.variants[0].id(), u"root:assistant");
    // The option without an id is dropped, so index 1 below is o2. The text "true" doesn't make o1
    // active.
    ASSERT_EQ(tree.variants[0].options.size(), 2);
    EXPECT_FALSE(tree.variants[0].options[0].active);
    EXPECT_TRUE(tree.variants[0].options[1].active);
    EXPECT_TRUE(tree.variants[0].options[1].createdAt.has_value());
    EXPECT_EQ(tree.variants[1].id(), u"m1:user");
    // A group without options is kept with an empty list, whereas the bare 3 in the array is
    // dropped.
    EXPECT_TRUE(tree.variants[1].options.isEmpty());
}

TEST(ConversationTree, EmptyAndMisshapenTrees) {
    const ConversationTree empty = decodedTree("{}");
    EXPECT_FALSE(empty.current.has_value());
    EXPECT_TRUE(empty.family.isEmpty());
    EXPECT_FALSE(empty.hasBranches());
    // A lone root is not a branch; the family of two in the first test, where b has a as its
    // parent, is.
    EXPECT_FALSE(decodedTree(R"({"family":[{"id":"a"}]})").hasBranches());
    // The family is an object instead of an array and comes out empty, yet the current id and the
    // variants are still read. The empty variant object counts as a group.
    const ConversationTree misshapen = decodedTree(R"({"current":"a","family":{"id":"a"},"variants":[{}]})");
    EXPECT_TRUE(misshapen.family.isEmpty());
    EXPECT_EQ(misshapen.variants.size(), 1);
    EXPECT_EQ(misshapen.current, u"a");
    EXPECT_FALSE(ConversationTree::decode(JSONValue(JSONValue::Array{})).ok());
}
