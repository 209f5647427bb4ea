#pragma once
// The keys the composer's text field offers to the command list before acting on them.
namespace parlane {

enum class ComposerCommandKey {
    up,     // the up arrow
    down,   // the down arrow
    accept, // Tab, and Return without Shift or Alt
    cancel, // Escape
};

} // namespace parlane
