/*
 * Keeps the fixed texts of each settings pane in one switch, `facts`, from which `rawValue`,
 * `title` and `symbol` each pick a field. The reverse lookup walks `allSettingsTabs` and compares
 * raw values, so it finds only tabs that are in that list. A new tab therefore needs both a case
 * in the switch and an entry in the list.
 */
#include "shell/SettingsTab.h"

namespace parlane {

namespace {

struct TabFacts {
    QString raw;
    QString title;
    QString symbol;
};

TabFacts facts(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return {QStringLiteral("general"), QStringLiteral("Général"), QStringLiteral("gearshape")};
    case SettingsTab::chat:
        return {QStringLiteral("chat"), QStringLiteral("Conversation"),
                QStringLiteral("bubble.left.and.bubble.right")};
    case SettingsTab::assistant:
        return {QStringLiteral("assistant"), QStringLiteral("Assistant"), QStringLiteral("sparkles")};
    case SettingsTab::providers:
        return {QStringLiteral("providers"), QStringLiteral("Fournisseurs"),
                QStringLiteral("key.horizontal")};
    case SettingsTab::server:
        return {QStringLiteral("server"), QStringLiteral("Mémoire et dépenses"), QStringLiteral("brain")};
    case SettingsTab::security:
        return {QStringLiteral("security"), QStringLiteral("Sécurité"), QStringLiteral("lock.shield")};
    case SettingsTab::data:
        return {QStringLiteral("data"), QStringLiteral("Données"), QStringLiteral("externaldrive")};
    }
    // Reached only when `tab` holds a value outside the enumerators, such as one cast from a stray
    // integer; it then gets the general pane's texts. With no default label, compilers can warn
    // about an enumerator that lacks a case.
    return facts(SettingsTab::general);
}

} // namespace

const QList<SettingsTab>& allSettingsTabs() {
    static const QList<SettingsTab> all = {
        SettingsTab::general, SettingsTab::chat,     SettingsTab::assistant, SettingsTab::providers,
        SettingsTab::server,  SettingsTab::security, SettingsTab::data};
    return all;
}

std::optional<SettingsTab> settingsTabFromRawValue(QStringView text) {
    for (SettingsTab tab : allSettingsTabs()) {
        if (text == rawValue(tab)) {
            return tab;
        }
    }
    return std::nullopt;
}

QString rawValue(SettingsTab tab) {
    return facts(tab).raw;
}

QString title(SettingsTab tab) {
    return facts(tab).title;
}

QString symbol(SettingsTab tab) {
    return facts(tab).symbol;
}

} // namespace parlane
