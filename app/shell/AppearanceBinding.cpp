/*
 * Recomputes the colour scheme and the reduced-motion flag from the preferences and the desktop
 * whenever one of three signals fires, and once at construction. Each run sets both values from
 * current state, so the order of the signals does not matter.
 */
#include "shell/AppearanceBinding.h"

#include "design/SystemAppearance.h"
#include "shell/Preferences.h"

namespace parlane {

AppearanceBinding::AppearanceBinding(Preferences& preferences, SystemAppearance& system, DesignTokens& tokens,
                                     QObject* parent)
    : QObject(parent)
    , m_preferences(&preferences)
    , m_system(&system)
    , m_tokens(tokens) {
    connect(&preferences, &Preferences::appearanceChanged, this, &AppearanceBinding::apply);
    connect(&system, &SystemAppearance::prefersDarkChanged, this, &AppearanceBinding::apply);
    connect(&system, &SystemAppearance::animationsEnabledChanged, this, &AppearanceBinding::apply);
    apply();
}

ColorScheme AppearanceBinding::resolvedScheme(AppearanceMode mode, bool desktopPrefersDark) {
    switch (mode) {
    case AppearanceMode::light:
        return ColorScheme::light;
    case AppearanceMode::dark:
        return ColorScheme::dark;
    case AppearanceMode::system:
        break;
    }
    return desktopPrefersDark ? ColorScheme::dark : ColorScheme::light;
}

void AppearanceBinding::apply() {
    // Either source may be destroyed first, which nulls its QPointer; the tokens then keep their
    // last values. The tokens are held by plain reference and must outlive this object.
    if (m_preferences.isNull() || m_system.isNull()) {
        return;
    }
    m_tokens.setColorScheme(resolvedScheme(m_preferences->appearance(), m_system->prefersDark()));
    m_tokens.setReduceMotion(!m_system->animationsEnabled());
}

} // namespace parlane
