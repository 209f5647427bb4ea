// The "Sécurité" tab's content.
#include "settings/SettingsPanes.h"

namespace parlane::SettingsPanes {

QWidget* security(AppEnvironment& /*environment*/, QWidget* parent) {
    return placeholder(SettingsTab::security, parent);
}

} // namespace parlane::SettingsPanes
