/*
 * Tests whether a message exceeds the limits on part count and text length, or cuts it in place to
 * fit them. Text parts share one budget and reasoning parts another, while the message's own text
 * is measured separately against the same maximum. Lengths are counted in UTF-16 code units.
 */
#include "chat/AnswerCaps.h"

#include "models/CharacterCut.h"

#include <algorithm>
#include <utility>

namespace parlane::AnswerCaps {

namespace {

QString* textOf(MessagePart& part) {
    if (auto* text = part.asMutable<MessagePart::Text>()) {
        return &text->text;
    }
    if (auto* reasoning = part.asMutable<MessagePart::Reasoning>()) {
        return &reasoning->text;
    }
    return nullptr;
}

const QString* textOf(const MessagePart& part) {
    if (const auto* text = part.as<MessagePart::Text>()) {
        return &text->text;
    }
    if (const auto* reasoning = part.as<MessagePart::Reasoning>()) {
        return &reasoning->text;
    }
    return nullptr;
}

// Text and reasoning each have their own budget.
struct Budgets {
    qsizetype text = maxCharacters;
    qsizetype reasoning = maxCharacters;
    // Kinds without text also map to the text budget, but callers never spend from it for them.
    qsizetype& of(const MessagePart& part) {
        return part.kind() == MessagePart::Kind::Reasoning ? reasoning : text;
    }
};

} // namespace

QString storedText() {
    return QStringLiteral("Réponse trop longue : la fin n'est pas affichée.");
}

bool exceeded(const Message& message) {
    if (message.parts.size() > maxParts || message.text.size() > maxCharacters) {
        return true;
    }
    Budgets left;
    for (const MessagePart& part : message.parts) {
        if (const QString* text = textOf(part)) {
            qsizetype& budget = left.of(part);
            // The budget runs across parts: were the maximum 10, lengths 6 and 4 would leave 0 and
            // pass, while 6 and 5 would leave -1 and exceed it.
            budget -= text->size();
            if (budget < 0) {
                return true;
            }
        }
    }
    return false;
}

void cut(Message& message) {
    QList<MessagePart> kept;
    kept.reserve(std::min(message.parts.size(), maxParts));
    Budgets left;
    for (const MessagePart& part : std::as_const(message.parts)) {
        if (kept.size() == maxParts) {
            break;
        }
        const QString* text = textOf(part);
        qsizetype& budget = left.of(part);
        if (text == nullptr) {
            // A part without text costs no budget but still takes one of the maxParts places.
            kept.append(part);
        } else if (text->size() <= budget) {
            budget -= text->size();
            kept.append(part);
        } else if (budget > 0) {
            MessagePart shortened = part;
            *textOf(shortened) = leadingCodeUnits(*text, budget).toString();
            // Once a part is shortened, later non-empty parts of its kind are dropped, so no text
            // follows the cut; the other kind keeps its own budget.
            budget = 0;
            kept.append(std::move(shortened));
        }
    }
    message.parts = std::move(kept);
    message.text = leadingCodeUnits(message.text, maxCharacters).toString();
}

} // namespace parlane::AnswerCaps
