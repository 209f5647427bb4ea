#pragma once
// AppearanceBinding: feeds the design tokens from the owner's appearance preference and the desktop's
// settings. "light" and "dark" force the colour scheme; "system" follows the desktop's colour-scheme
// preference as it changes. The desktop's animations switch drives reduced motion.
#include "design/DesignTokens.h"
#include "shell/AppearanceMode.h"

#include <QObject>
#include <QPointer>

namespace parlane {

class Preferences;
class SystemAppearance;

class AppearanceBinding final : public QObject {
    Q_OBJECT

public:
    // Applies the current values at once, then follows both sources while they live.
    AppearanceBinding(Preferences& preferences, SystemAppearance& system, DesignTokens& tokens,
                      QObject* parent = nullptr);

    // The scheme windows are drawn in for a chosen appearance and the desktop's preference.
    static ColorScheme resolvedScheme(AppearanceMode mode, bool desktopPrefersDark);

private:
    void apply();

    QPointer<Preferences> m_preferences;
    QPointer<SystemAppearance> m_system;
    DesignTokens& m_tokens;
};

} // namespace parlane
