#pragma once
// PaletteAvailability: which palette entries lead somewhere in this build. The palette offers only
// those; the list's assembly itself knows nothing of it. Each missing target has one predicate here,
// so that the screen that brings it turns its entries on in one place.
#include "shell/PanelTab.h"
#include "shell/SettingsTab.h"

namespace parlane {

struct PaletteItem;

namespace PaletteAvailability {

// The side panel's tab exists (the panel lists the tabs it can show).
bool panelTabAvailable(PanelTab tab);
// The settings window exists: the "Réglages : …" entries open it on a tab.
bool settingsWindowAvailable();
// The settings window lists the tab: its "Réglages : …" entry opens the window on it.
bool settingsTabAvailable(SettingsTab tab);
// The quick-chat panel exists: the "Chat rapide" entry toggles it.
bool quickChatAvailable();

// Whether the palette offers `item`: false only for an entry whose target is missing.
bool offers(const PaletteItem& item);

} // namespace PaletteAvailability

} // namespace parlane
