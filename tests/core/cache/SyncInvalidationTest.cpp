// How server changes become reloads: one row per entity, deletions that must win, the everything
// marking, merging and the position arithmetic that decides what is skipped.
#include "cache/SyncInvalidation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

using Op = SyncChange::Operation;

// Builds changes and expected values in a few words, then compares what SyncInvalidation makes of
// them. apply folds in one change, merge joins two values, markEverything flags a full reload, and
// reduce goes through a list or a feed from a known position. Two rules run through these paths:
// head moves up and not down, and a deleted conversation is not also listed for reload.
SyncChange change(qint64 seq, const QString& entity, std::optional<QString> id = std::nullopt,
                  Op op = Op::upsert) {
    return SyncChange{seq, entity, std::move(id), op, std::nullopt, std::nullopt};
}

// Sets head before calling fill, so a fill that itself calls markEverything starts from that head.
// What fill leaves alone keeps its default value.
SyncInvalidation withHead(qint64 head, const std::function<void(SyncInvalidation&)>& fill) {
    SyncInvalidation value;
    value.head = head;
    fill(value);
    return value;
}

} // namespace

TEST(SyncInvalidation, EachEntity) {
    struct Case {
        const char* name;
        SyncChange change;
        SyncInvalidation expected;
    };
    // Some entities reach further than their own flag: a project change also reloads the
    // conversation list, and a provider change also reloads the models. Without an id there is no
    // conversation, message or draft to name, so the list flag alone is set. Names match exactly:
    // "Conversation" and "models" mark nothing, yet still move head to 5.
    const Case cases[] = {
        {"conversation upsert", change(5, u"conversation"_s, u"c1"_s),
         withHead(5, [](auto& v) { v.conversationList = true; v.conversations = {u"c1"_s}; })},
        {"conversation delete", change(5, u"conversation"_s, u"c1"_s, Op::remove),
         withHead(5, [](auto& v) { v.conversationList = true; v.deletedConversations = {u"c1"_s}; })},
        {"conversation without id", change(5, u"conversation"_s, std::nullopt, Op::remove),
         withHead(5, [](auto& v) { v.conversationList = true; })},
        {"message", change(5, u"message"_s, u"m1"_s),
         withHead(5, [](auto& v) { v.conversationList = true; v.messages = {u"m1"_s}; })},
        {"message without id", change(5, u"message"_s),
         withHead(5, [](auto& v) { v.conversationList = true; })},
        {"project", change(5, u"project"_s, u"p"_s, Op::remove),
         withHead(5, [](auto& v) { v.projects = true; v.conversationList = true; })},
        {"prompt", change(5, u"prompt"_s), withHead(5, [](auto& v) { v.prompts = true; })},
        {"preset", change(5, u"preset"_s), withHead(5, [](auto& v) { v.presets = true; })},
        {"model", change(5, u"model"_s), withHead(5, [](auto& v) { v.models = true; })},
        {"settings", change(5, u"settings"_s), withHead(5, [](auto& v) { v.settings = true; })},
        {"memory", change(5, u"memory"_s, u"x"_s, Op::remove), withHead(5, [](auto& v) { v.memory = true; })},
        {"provider", change(5, u"provider"_s),
         withHead(5, [](auto& v) { v.providers = true; v.models = true; })},
        {"attachment", change(5, u"attachment"_s), withHead(5, [](auto& v) { v.attachments = true; })},
        {"artifact", change(5, u"artifact"_s), withHead(5, [](auto& v) { v.artifacts = true; })},
        {"draft", change(5, u"draft"_s, u"new"_s),
         withHead(5, [](auto& v) { v.conversationList = true; v.drafts = {u"new"_s}; })},
        {"draft without id", change(5, u"draft"_s), withHead(5, [](auto& v) { v.conversationList = true; })},
        {"capitalised name", change(5, u"Conversation"_s, u"c1"_s), withHead(5, [](auto&) {})},
        {"plural name", change(5, u"models"_s), withHead(5, [](auto&) {})},
        {"unknown name", change(5, u"unknown"_s), withHead(5, [](auto&) {})},
    };
    for (const Case& row : cases) {
        SyncInvalidation value;
        value.apply(row.change);
        EXPECT_EQ(value, row.expected) << row.name;
        // The right side is true for the three rows whose name is not recognised. They have head 5
        // and nothing marked, and must count as empty.
        EXPECT_EQ(value.isEmpty(), row.expected == withHead(5, [](auto&) {})) << row.name;
    }
}

TEST(SyncInvalidation, ConversationDeleteWinsInEitherOrder) {
    const SyncChange upsert = change(1, u"conversation"_s, u"c1"_s);
    const SyncChange removal = change(2, u"conversation"_s, u"c1"_s, Op::remove);
    SyncInvalidation upsertFirst;
    upsertFirst.apply(upsert);
    // The removal takes c1 out of conversations, where the upsert had put it, and puts it in
    // deletedConversations.
    upsertFirst.apply(removal);
    SyncInvalidation deleteFirst;
    deleteFirst.apply(removal);
    // The upsert arrives last but has position 1: it must neither bring c1 back nor pull head down
    // from 2.
    deleteFirst.apply(upsert);
    for (const SyncInvalidation& value : {upsertFirst, deleteFirst}) {
        EXPECT_TRUE(value.conversations.isEmpty());
        EXPECT_EQ(value.deletedConversations, QSet<QString>{u"c1"_s});
        EXPECT_EQ(value.head, 2);
    }
}

TEST(SyncInvalidation, OldPositionStillAppliesWithoutMovingHead) {
    SyncInvalidation value;
    value.head = 30;
    // apply does not skip old positions; that choice belongs to reduce. The prompt change at 7 is
    // marked, and head stays at the larger of 30 and 7.
    value.apply(change(7, u"prompt"_s));
    EXPECT_TRUE(value.prompts);
    EXPECT_EQ(value.head, 30);
}

TEST(SyncInvalidation, MarkEverything) {
    SyncInvalidation value;
    value.head = 9;
    value.messages = {u"m"_s};
    // Position 3 is below head 9, so head stays at 9. The message id already collected is kept
    // beside the new flags.
    value.markEverything(3);
    // Attachments and artifacts are absent on purpose: markEverything leaves them as they were, so
    // a caller cannot take the everything flag to include them.
    const SyncInvalidation expected = withHead(9, [](auto& v) {
        v.conversationList = v.models = v.settings = v.projects = v.prompts = true;
        v.presets = v.memory = v.providers = v.everything = true;
        v.messages = {u"m"_s};
    });
    EXPECT_EQ(value, expected);
    EXPECT_FALSE(value.attachments);
    EXPECT_FALSE(value.artifacts);
    // A second call on a value already marked still raises head, here from 9 to 40.
    value.markEverything(40);
    EXPECT_EQ(value.head, 40);
}

TEST(SyncInvalidation, MergeKeepsDeletionsWhicheverSideReceives) {
    const SyncInvalidation upserted = withHead(3, [](auto& v) { v.conversations = {u"a"_s, u"b"_s}; });
    const SyncInvalidation deleted = withHead(8, [](auto& v) {
        v.deletedConversations = {u"a"_s};
        v.attachments = true;
        v.drafts = {u"d"_s};
    });
    // merge changes its receiver, so each direction starts from a copy and the two originals stay
    // usable.
    SyncInvalidation left = upserted;
    left.merge(deleted);
    SyncInvalidation right = deleted;
    right.merge(upserted);
    // Deletions are joined first in effect: {a, b} without the deleted a leaves {b}, whichever
    // side receives. head is the larger of 3 and 8.
    const SyncInvalidation expected = withHead(8, [](auto& v) {
        v.conversations = {u"b"_s};
        v.deletedConversations = {u"a"_s};
        v.attachments = true;
        v.drafts = {u"d"_s};
    });
    EXPECT_EQ(left, expected);
    EXPECT_EQ(right, expected);
}

TEST(SyncInvalidation, MergeUnionsFlagsAndSets) {
    SyncInvalidation value = withHead(10, [](auto& v) { v.messages = {u"m1"_s}; v.models = true; });
    // The merged value is older, with head 4, so the result keeps 10. A flag set on either side
    // ends up set, and the message ids are joined.
    value.merge(withHead(4, [](auto& v) {
        v.messages = {u"m2"_s};
        v.everything = v.conversationList = v.artifacts = v.settings = true;
    }));
    EXPECT_EQ(value, withHead(10, [](auto& v) {
                  v.messages = {u"m1"_s, u"m2"_s};
                  v.models = v.everything = v.conversationList = v.artifacts = v.settings = true;
              }));
}

TEST(SyncInvalidation, TouchesConversation) {
    struct Case {
        const char* name;
        SyncInvalidation value;
        bool touches;
    };
    // A message change gives a message id and not its conversation, so any message must be taken
    // as touching c1. A draft does not count even when its id is c1, and neither do the list and
    // attachment flags.
    const Case cases[] = {
        {"empty", {}, false},
        {"upserted", withHead(0, [](auto& v) { v.conversations = {u"c1"_s}; }), true},
        {"deleted", withHead(0, [](auto& v) { v.deletedConversations = {u"c1"_s}; }), true},
        {"another conversation", withHead(0, [](auto& v) { v.conversations = {u"c2"_s}; }), false},
        {"any message", withHead(0, [](auto& v) { v.messages = {u"m"_s}; }), true},
        {"everything", withHead(0, [](auto& v) { v.everything = true; }), true},
        {"draft of the same id", withHead(0, [](auto& v) { v.drafts = {u"c1"_s}; }), false},
        {"attachments and list", withHead(0, [](auto& v) { v.attachments = v.conversationList = true; }), false},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(row.value.touchesConversation(u"c1"_s), row.touches) << row.name;
    }
}

TEST(SyncInvalidation, IsEmptyIgnoresHead) {
    EXPECT_TRUE(SyncInvalidation().isEmpty());
    // A position that moved with nothing marked asks for no reload.
    EXPECT_TRUE(withHead(99, [](auto&) {}).isEmpty());
    EXPECT_FALSE(withHead(0, [](auto& v) { v.drafts = {u"d"_s}; }).isEmpty());
    EXPECT_FALSE(withHead(0, [](auto& v) { v.artifacts = true; }).isEmpty());
}

TEST(SyncInvalidation, ReduceChangesAfterPosition) {
    // Listed newest first, so the reduction cannot rely on ascending positions.
    const QList<SyncChange> changes{change(12, u"prompt"_s), change(11, u"preset"_s), change(10, u"model"_s)};
    // The comparison is strict: 12 and 11 lie after 10 and are applied, while the model change at
    // 10 is taken as already seen and leaves models unset.
    const SyncInvalidation reduced = SyncInvalidation::reduce(changes, 10);
    EXPECT_EQ(reduced, withHead(12, [](auto& v) { v.prompts = v.presets = true; }));
    // The three changes are older than 20 and are skipped, and head stays at the given position
    // instead of falling to 12.
    EXPECT_EQ(SyncInvalidation::reduce(changes, 20), withHead(20, [](auto&) {}));
    // With no changes the starting position comes back as it was, even a negative one.
    EXPECT_EQ(SyncInvalidation::reduce(QList<SyncChange>{}, -1).head, -1);
}

TEST(SyncInvalidation, ReduceFeed) {
    struct Case {
        const char* name;
        SyncFeed feed;
        qint64 after;
        SyncInvalidation expected;
    };
    // Read after position 20, the attachment change at 25 is folded in and the prompt change at 15
    // is skipped.
    SyncFeed truncatedWithChanges({change(25, u"attachment"_s), change(15, u"prompt"_s)}, 30, true);
    // A truncated feed has left changes out, so everything is marked even when its list is empty.
    // head ends as the largest of the given position, the feed's head and the applied changes: 5
    // against 20 gives 20, and a change at 60 beats a feed head of 40. In the truncated row with
    // changes, the attachments flag can come only from the change at 25, as markEverything does
    // not set it.
    const Case cases[] = {
        {"truncated and empty", SyncFeed({}, 50, true), 20, withHead(50, [](auto& v) { v.markEverything(50); })},
        {"not truncated and empty", SyncFeed({}, 50, false), 20, withHead(50, [](auto&) {})},
        {"head below the position", SyncFeed({}, 5, false), 20, withHead(20, [](auto&) {})},
        {"truncated keeps the folded attachments", truncatedWithChanges, 20, withHead(30, [](auto& v) {
             v.markEverything(30);
             v.attachments = true;
         })},
        {"changes above the feed head", SyncFeed({change(60, u"memory"_s)}, 40, false), 20,
         withHead(60, [](auto& v) { v.memory = true; })},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(SyncInvalidation::reduce(row.feed, row.after), row.expected) << row.name;
    }
}
