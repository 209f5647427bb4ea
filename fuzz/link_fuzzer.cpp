// Any text as a "parlane:" link handed over by the desktop or another launch: a conversation link
// names only an id a window may restore, a new-chat text stays within its bound.
#include "FuzzSupport.h"

#include "models/CharacterCut.h"
#include "shell/DeepLink.h"
#include "shell/Destination.h"

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<DeepLink> link = parseLink(fuzz::textOf(fuzz::bytesOf(data, size)));
    if (!link) {
        return 0;
    }
    if (const auto* open = std::get_if<DeepLink::OpenConversation>(&link->action)) {
        require(Destination::isRestorableConversationId(open->id));
    } else if (const auto* fresh = std::get_if<DeepLink::NewConversation>(&link->action);
               fresh && fresh->text) {
        require(leadingCharacters(*fresh->text, DeepLink::maxTextCharacters) == *fresh->text);
    }
    return 0;
}
