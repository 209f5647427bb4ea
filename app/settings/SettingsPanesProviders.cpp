// The "Fournisseurs" tab's content.
#include "settings/SettingsPanes.h"

namespace parlane::SettingsPanes {

QWidget* providers(AppEnvironment& /*environment*/, QWidget* parent) {
    return placeholder(SettingsTab::providers, parent);
}

} // namespace parlane::SettingsPanes
