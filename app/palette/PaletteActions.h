#pragma once
// paletteActions: the palette's built-in commands, in their fixed order — new conversation, search,
// (with a chat: web search, tools, model picker), Arena, explorer, the four side-panel tabs,
// reasoning, model dock, refresh, quick chat, sign-out, (with a chat: the four routing modes), then
// one entry per library section but the models (reached through the explorer). 23 entries without a
// chat, 30 with one. Titles and subtitles show the state read now; each action reads the state again
// when it runs. Main thread only.
#include "palette/PaletteContext.h"
#include "palette/PaletteItem.h"

#include <QList>

namespace parlane {

QList<PaletteItem> paletteActions(const PaletteContext& context);

// The toast shown when the server did not close the session the owner signed out of.
QString signOutFailureText();

} // namespace parlane
