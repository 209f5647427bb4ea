/*
 * Defines both destructors here, so the vtables are emitted once.
 */
#include "auth/PasskeyPrompts.h"

namespace parlane {

PasskeyCodePrompt::~PasskeyCodePrompt() = default;
SecurityKeyPrompt::~SecurityKeyPrompt() = default;

} // namespace parlane
