// The "Fournisseurs" tab's content.
#include "settings/ProvidersSettings.h"
#include "settings/SettingsPanes.h"

namespace parlane::SettingsPanes {

QWidget* providers(AppEnvironment& environment, QWidget* parent) {
    return new ProvidersSettings(environment, parent);
}

} // namespace parlane::SettingsPanes
