#pragma once
// SettingsView: the settings window, one per application, owned by the shell and hidden (never
// destroyed) when closed. A tab view of the panes of SettingsPanes, 720 × 560 (wider when its tabs
// need it, so that every tab shows), closed by Escape as a dialog is, whose selection is bound
// both ways to AppEnvironment::settingsTab: clicking a tab writes the environment's tab (which
// announces only a change), and a tab set elsewhere (the palette, before opening the window) shows at
// once. The panes that need a session sit in a SessionGate. The window carries its own toast overlay,
// so the panes' toasts show inside it. Main thread only.
#include "shell/SettingsTab.h"

#include <QHash>
#include <QWidget>

class QTabWidget;

namespace parlane {

class AppEnvironment;
class ToastOverlay;

class SettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize windowSize{720, 560};

    explicit SettingsView(AppEnvironment& environment, QWidget* parent = nullptr);

    // Shows the window on the environment's tab, or brings it to the front.
    void present();

    QTabWidget* tabs() const { return m_tabs; }
    // The page of `tab`: its pane, or the SessionGate around it.
    QWidget* page(SettingsTab tab) const { return m_pages.value(tab); }
    // The tab shown now.
    SettingsTab shownTab() const;
    ToastOverlay* toastOverlay() const { return m_overlay; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showEnvironmentTab();
    void tabClicked(int index);

    AppEnvironment& m_environment;
    QTabWidget* m_tabs;
    QHash<SettingsTab, QWidget*> m_pages;
    ToastOverlay* m_overlay = nullptr;
    // Placed over the window it was opened from the first time; afterwards it opens where it was.
    bool m_placed = false;
};

} // namespace parlane
