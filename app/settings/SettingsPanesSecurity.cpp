// The "Sécurité" tab's content.
#include "settings/SecuritySettings.h"
#include "settings/SettingsPanes.h"

namespace parlane::SettingsPanes {

QWidget* security(AppEnvironment& environment, QWidget* parent) {
    return new SecuritySettings(environment, parent);
}

} // namespace parlane::SettingsPanes
