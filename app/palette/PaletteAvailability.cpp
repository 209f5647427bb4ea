/*
 * Decides from an item's section and id alone whether its target exists, by turning the text after
 * the prefix back into a tab and asking the screen concerned.
 */
#include "palette/PaletteAvailability.h"

#include "palette/PaletteItem.h"
#include "panels/ContextPanel.h"
#include "settings/SettingsPanes.h"

namespace parlane::PaletteAvailability {

bool panelTabAvailable(PanelTab tab) {
    return ContextPanel::availableTabs().contains(tab);
}

bool settingsWindowAvailable() {
    return true;
}

bool settingsTabAvailable(SettingsTab tab) {
    return settingsWindowAvailable() && SettingsPanes::isShown(tab);
}

bool quickChatAvailable() {
    return true;
}

bool offers(const PaletteItem& item) {
    if (item.section == PaletteItem::Section::settings) {
        // Nine is the length of "settings:". The parse comes before the prefix test, but its
        // result counts only if that test passes.
        const std::optional<SettingsTab> tab = settingsTabFromRawValue(QStringView(item.id).mid(9));
        return item.id.startsWith(QStringLiteral("settings:")) && tab && settingsTabAvailable(*tab);
    }
    if (item.id == QStringLiteral("quick")) {
        return quickChatAvailable();
    }
    if (item.id.startsWith(QStringLiteral("panel."))) {
        // An unknown tab name yields no tab, so the entry is left out.
        const std::optional<PanelTab> tab = panelTabFromRawValue(QStringView(item.id).mid(6));
        return tab && panelTabAvailable(*tab);
    }
    return true;
}

} // namespace parlane::PaletteAvailability
