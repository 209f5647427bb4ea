#pragma once
// What a stored message may make the chat hold: as much as a streamed answer may (ChatViewModel's
// maxLiveCharacters and maxLiveParts, the same figures). The server keeps an answer whole; a
// conversation's detail (the server's or the cache's) is held to these caps when the chat applies it.
#include "models/Message.h"

#include <QString>

namespace parlane::AnswerCaps {

// Text, and reasoning apart, in characters (UTF-16 code units); parts.
inline constexpr qsizetype maxCharacters = 100'000;
inline constexpr qsizetype maxParts = 2'000;

// The warning shown when a message of the visible thread was cut:
// "Réponse trop longue : la fin n'est pas affichée."
QString storedText();
// Whether `message` holds more than the caps allow.
bool exceeded(const Message& message);
// Holds `message` to the caps: its text parts within the characters allowed, and its reasoning parts
// within as many (the part that crosses the line cut, those of its kind after it dropped), its first
// parts only, its `text` cut too.
void cut(Message& message);

} // namespace parlane::AnswerCaps
