#include "palette/PaletteAvailability.h"

#include "palette/PaletteItem.h"
#include "panels/ContextPanel.h"

namespace parlane::PaletteAvailability {

bool panelTabAvailable(PanelTab tab) {
    return ContextPanel::availableTabs().contains(tab);
}

bool settingsWindowAvailable() {
    return false;
}

bool quickChatAvailable() {
    return true;
}

bool offers(const PaletteItem& item) {
    if (item.section == PaletteItem::Section::settings) {
        return settingsWindowAvailable();
    }
    if (item.id == QStringLiteral("quick")) {
        return quickChatAvailable();
    }
    if (item.id.startsWith(QStringLiteral("panel."))) {
        const std::optional<PanelTab> tab = panelTabFromRawValue(QStringView(item.id).mid(6));
        return tab && panelTabAvailable(*tab);
    }
    return true;
}

} // namespace parlane::PaletteAvailability
