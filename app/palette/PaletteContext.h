#pragma once
// PaletteContext: what the palette's entries are built from and act on — the window, the
// application's stores, the chat the window shows (none on a library screen), and the operations a
// palette view supplies (open the settings on a tab, fill a prompt's variables, the quick-chat panel).
// Entries keep what they need from it; an operation left empty does nothing.
#include "models/Prompt.h"
#include "shell/SettingsTab.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

namespace parlane {

class AppEnvironment;
class ChatViewModel;
class WindowModel;
struct PaletteItem;

struct PaletteContext {
    WindowModel& window;
    AppEnvironment& environment;
    // The chat the entries apply to; none while the window shows a library screen.
    QPointer<ChatViewModel> chat;
    // Sets the environment's settings tab (only when it differs), then brings the settings window.
    std::function<void(SettingsTab)> openSettingsTab;
    // Shows the fill sheet of a prompt with variables; its result goes into the chat's composer.
    std::function<void(const Prompt&)> fillPrompt;
    std::function<void()> toggleQuickPanel;
    // Whether an entry's target exists in this build; empty offers every entry.
    std::function<bool(const PaletteItem&)> offers;
    // The moment relative dates are told against.
    QDateTime now = QDateTime::currentDateTimeUtc();
};

} // namespace parlane
