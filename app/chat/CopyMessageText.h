#pragma once
// Copies a message's visible text (its text parts joined with a line feed) as plain text, replacing
// whatever the clipboard held. The owner's "Copier" and the answer's "Copier en Markdown" use it.
#include "models/Message.h"

class QClipboard;

namespace parlane {

// `clipboard` defaults to the application's.
void copyMessageText(const Message& message, QClipboard* clipboard = nullptr);

// An answer's "Copier la réponse": its visible text as plain text, beside the same text laid out as a
// rich document in black at `fontSize` (text/html), which pastes with its formatting and formulas.
void copyAnswer(const Message& answer, qreal fontSize, QClipboard* clipboard = nullptr);

} // namespace parlane
