#pragma once
// SettingsPanes: what each tab of the settings window holds. One factory per tab makes the pane's
// content with nothing but the environment; the window wraps the tabs that need a session in a
// SessionGate, which makes the content on each sign-in and drops it when the session ends, so a
// pane's factory never deals with the signed-out case. Main thread only.
#include "shell/SettingsTab.h"

class QWidget;

namespace parlane {

class AppEnvironment;

namespace SettingsPanes {

// Whether the tab shows its content only while signed in (the others work in every phase).
bool needsSession(SettingsTab tab);
// Whether the window lists the tab; a tab whose pane is not part of the build stays hidden (every
// tab has its pane now).
bool isShown(SettingsTab tab);

// The content of `tab`'s pane, parented to `parent`.
QWidget* make(SettingsTab tab, AppEnvironment& environment, QWidget* parent);

QWidget* general(AppEnvironment& environment, QWidget* parent);
QWidget* chat(AppEnvironment& environment, QWidget* parent);
QWidget* assistant(AppEnvironment& environment, QWidget* parent);
QWidget* providers(AppEnvironment& environment, QWidget* parent);
QWidget* server(AppEnvironment& environment, QWidget* parent);
QWidget* security(AppEnvironment& environment, QWidget* parent);
QWidget* data(AppEnvironment& environment, QWidget* parent);

// The stand-in of a pane not built yet.
QWidget* placeholder(SettingsTab tab, QWidget* parent);

} // namespace SettingsPanes

} // namespace parlane
