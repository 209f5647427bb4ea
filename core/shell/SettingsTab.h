#pragma once
// SettingsTab: the seven panes of the settings window, known by their raw values. One is held
// application-wide (AppEnvironment::settingsTab); the settings window shows it and the command
// palette's settings entries choose it.
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

enum class SettingsTab { general, chat, assistant, providers, server, security, data };

// The seven tabs in the settings window's order.
const QList<SettingsTab>& allSettingsTabs();

// The tab whose raw value is exactly `text` (case-sensitive, nothing trimmed); absent otherwise.
std::optional<SettingsTab> settingsTabFromRawValue(QStringView text);

// "general", "chat", "assistant", "providers", "server", "security", "data" (also the identifier).
QString rawValue(SettingsTab tab);
// "Général", "Conversation", "Assistant", "Fournisseurs", "Mémoire et dépenses", "Sécurité",
// "Données". The `server` pane holds memory and spending limits, hence its title.
QString title(SettingsTab tab);
// The symbol name the icon table resolves.
QString symbol(SettingsTab tab);

inline size_t qHash(SettingsTab tab, size_t seed = 0) {
    return ::qHash(rawValue(tab), seed);
}

} // namespace parlane
