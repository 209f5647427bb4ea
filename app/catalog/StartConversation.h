#pragma once
// Opening a new chat in a window with a chosen model: what the model explorer's rows and the model
// detail page call. It lives in the application because it needs the environment's registry of chat
// view models, which core/ cannot reach. Main thread only.
#include <QString>

namespace parlane {

class AppEnvironment;
class WindowModel;

// When the catalogue holds `modelId` and the model is usable for chat: starts a new chat in `window`
// (a fresh draft key, the chat destination, the composer's focus) and gives that chat's view model
// no preset, manual routing and the model, in three changes of its settings; its other settings
// stay. Returns true then; false, changing nothing, for an unknown or unusable model.
bool startConversation(WindowModel& window, const QString& modelId, AppEnvironment& environment);

} // namespace parlane
