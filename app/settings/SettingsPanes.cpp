/*
 * Builds the content widget of a settings tab. make() maps the tab to a pane factory, and a
 * factory allocates its pane with the caller's parent and returns it as a plain QWidget. The
 * providers and security factories are defined in their own source files, so this one includes
 * neither of those panes. Callers ask needsSession() first, to know whether to build the pane
 * directly or behind a gate.
 */
#include "settings/SettingsPanes.h"

#include "design/EmptyStateView.h"
#include "settings/AssistantSettings.h"
#include "settings/ChatSettings.h"
#include "settings/DataSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/ServerSettingsPane.h"

namespace parlane::SettingsPanes {

// Written as a list of exceptions, so a newly added tab requires a session until it is named here.
bool needsSession(SettingsTab tab) {
    return tab != SettingsTab::general && tab != SettingsTab::chat;
}

bool isShown(SettingsTab /*tab*/) {
    return true;
}

QWidget* make(SettingsTab tab, AppEnvironment& environment, QWidget* parent) {
    switch (tab) {
    case SettingsTab::general:
        return general(environment, parent);
    case SettingsTab::chat:
        return chat(environment, parent);
    case SettingsTab::assistant:
        return assistant(environment, parent);
    case SettingsTab::providers:
        return providers(environment, parent);
    case SettingsTab::server:
        return server(environment, parent);
    case SettingsTab::security:
        return security(environment, parent);
    case SettingsTab::data:
        return data(environment, parent);
    }
    // The switch has no default: a tab without a case leaves it and gets the placeholder instead
    // of a null page.
    return placeholder(tab, parent);
}

QWidget* general(AppEnvironment& environment, QWidget* parent) {
    return new GeneralSettings(environment, parent);
}

QWidget* chat(AppEnvironment& environment, QWidget* parent) {
    return new ChatSettings(environment, parent);
}

QWidget* assistant(AppEnvironment& environment, QWidget* parent) {
    return new AssistantSettings(environment, parent);
}

QWidget* server(AppEnvironment& environment, QWidget* parent) {
    return new ServerSettingsPane(environment, parent);
}

// Unlike its siblings, this pane receives a bundle of services taken from the environment, not the
// environment itself.
QWidget* data(AppEnvironment& environment, QWidget* parent) {
    return new DataSettings(DataSettingsModel::Services::of(environment), parent);
}

QWidget* placeholder(SettingsTab tab, QWidget* parent) {
    auto* view = new EmptyStateView(symbol(tab), title(tab), QStringLiteral("Bientôt disponible."), parent);
    view->setObjectName(QStringLiteral("settings-placeholder-") + rawValue(tab));
    return view;
}

} // namespace parlane::SettingsPanes
