#pragma once
// AppearanceMode: the appearance the owner chose for every window. `system` follows the desktop.
// Kept in the preferences as its raw value.
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

enum class AppearanceMode { system, light, dark };

const QList<AppearanceMode>& allAppearanceModes();

// The case whose raw value is exactly `text` (case-sensitive); absent for anything else.
std::optional<AppearanceMode> appearanceModeFromRawValue(QStringView text);

// "system", "light", "dark".
QString rawValue(AppearanceMode mode);

} // namespace parlane
