/*
 * Lists the appearance modes and converts each to and from the text it is stored as.
 */
#include "shell/AppearanceMode.h"

namespace parlane {

const QList<AppearanceMode>& allAppearanceModes() {
    static const QList<AppearanceMode> all = {AppearanceMode::system, AppearanceMode::light,
                                              AppearanceMode::dark};
    return all;
}

std::optional<AppearanceMode> appearanceModeFromRawValue(QStringView text) {
    // Comparing against rawValue keeps both directions in step: a mode added to the list and the
    // switch is read back without a second table.
    for (AppearanceMode mode : allAppearanceModes()) {
        if (text == rawValue(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

QString rawValue(AppearanceMode mode) {
    switch (mode) {
    case AppearanceMode::system:
        return QStringLiteral("system");
    case AppearanceMode::light:
        return QStringLiteral("light");
    case AppearanceMode::dark:
        return QStringLiteral("dark");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("system");
}

} // namespace parlane
