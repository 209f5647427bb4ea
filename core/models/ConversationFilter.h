#pragma once
// ConversationFilter: which conversations a list shows. Favourites and pinned narrow the
// non-archived conversations; archived shows the archived ones alone.
namespace parlane {

enum class ConversationFilter { All, Favorites, Pinned, Archived };

} // namespace parlane
