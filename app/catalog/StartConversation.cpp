/*
 * Checks the model first, so a refusal leaves the window untouched, then opens the chat and edits
 * its settings.
 */
#include "catalog/StartConversation.h"

#include "services/AppEnvironment.h"
#include "shell/WindowModel.h"

namespace parlane {

bool startConversation(WindowModel& window, const QString& modelId, AppEnvironment& environment) {
    const AIModel* model = environment.catalog().findModel(modelId);
    if (model == nullptr || !model->isChatUsable()) {
        return false;
    }
    // Copied before the window changes, so nothing later relies on the catalogue's pointer.
    const QString id = model->id;
    window.newConversation();
    // The draft key is read after newConversation(), which sets the fresh one.
    ChatViewModel& chat = environment.chatModel(std::nullopt, window.draftKey());
    TurnSettings settings = chat.settings();
    settings.presetId.reset();
    chat.setSettings(settings);
    settings.routingMode = RoutingMode::manual;
    chat.setSettings(settings);
    settings.modelId = id;
    chat.setSettings(settings);
    return true;
}

} // namespace parlane
