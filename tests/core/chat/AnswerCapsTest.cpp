// What a stored answer may make the chat hold: its text and its reasoning each within the characters
// allowed, so a long reasoning never takes the room of the answer it leads to, and its first parts.
#include "chat/AnswerCaps.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

constexpr qsizetype cap = AnswerCaps::maxCharacters;
constexpr qsizetype maxParts = AnswerCaps::maxParts;

MessagePart text(qsizetype size) {
    return MessagePart(MessagePart::Text{QString(size, u'a')});
}

MessagePart reasoning(qsizetype size) {
    return MessagePart(MessagePart::Reasoning{QString(size, u'r')});
}

// The sizes of the text (+) and reasoning (-) parts, in order.
std::vector<qsizetype> sizes(const Message& message) {
    std::vector<qsizetype> result;
    for (const MessagePart& part : message.parts) {
        if (const auto* kept = part.as<MessagePart::Text>()) {
            result.push_back(kept->text.size());
        } else if (const auto* thought = part.as<MessagePart::Reasoning>()) {
            result.push_back(-thought->text.size());
        }
    }
    return result;
}

TEST(AnswerCaps, HoldsTextReasoningAndPartsToTheirCaps) {
    struct Case {
        const char* name;
        QList<MessagePart> parts;
        bool exceeded;
        std::vector<qsizetype> kept;
    };
    const std::vector<Case> cases = {
        {"both at the cap", {reasoning(cap), text(cap)}, false, {-cap, cap}},
        {"a long reasoning leaves the answer whole",
         {reasoning(cap - 10), text(cap - 10)},
         false,
         {-(cap - 10), cap - 10}},
        {"text past the cap, cut where it crosses",
         {text(cap - 5), reasoning(20), text(30), text(7)},
         true,
         {cap - 5, -20, 5}},
        {"reasoning past the cap, the text untouched",
         {reasoning(cap / 2), reasoning(cap), text(40)},
         true,
         {-(cap / 2), -(cap - cap / 2), 40}},
        {"as many parts as allowed", QList<MessagePart>(maxParts, text(1)), false,
         std::vector<qsizetype>(maxParts, 1)},
        {"one part too many, the first ones kept", QList<MessagePart>(maxParts + 1, text(1)), true,
         std::vector<qsizetype>(maxParts, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Message message;
        message.parts = c.parts;
        EXPECT_EQ(AnswerCaps::exceeded(message), c.exceeded);
        AnswerCaps::cut(message);
        EXPECT_EQ(sizes(message), c.kept);
        EXPECT_FALSE(AnswerCaps::exceeded(message));
    }
}

} // namespace
