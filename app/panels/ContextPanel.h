#pragma once
// The side panel of a chat window: the tab bar, a hairline, and the panel of the selected tab, on a
// `bgElev` column 280 to 460 px wide (320 asked). The chat screen builds one per chat view model and
// puts it in its inspector pane; it lives as long as the chat screen, hidden or not, and owns the tab
// models (PanelStores), so a tab left and opened again finds its model as it was.
//
// The selected tab is the window's `panelTab`: the bar writes it, menus and the palette write it too,
// and the panel follows every change with a 0.14 s cross-fade from a picture of the outgoing panel.
// Only the selected tab's panel exists. Only the tabs whose panels exist are offered; a `panelTab`
// naming another one shows "Contexte".
#include "shell/PanelTab.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace parlane {

class ChatViewModel;
class PanelStores;
class PanelTabBar;
class ToastCenter;
class WindowModel;

class ContextPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumPanelWidth = 280;
    static constexpr int idealPanelWidth = 320;
    static constexpr int maximumPanelWidth = 460;
    static constexpr int fadeMs = 140;

    // The tabs that have a panel, in the bar's order.
    static QList<PanelTab> availableTabs();
    // The tab shown for a window's `panelTab`.
    static PanelTab shownTab(PanelTab requested);

    // `toasts` (may be null) hears the tabs' short confirmations.
    ContextPanel(ChatViewModel& chat, WindowModel& window, QWidget* parent = nullptr,
                 ToastCenter* toasts = nullptr);
    ~ContextPanel() override;

    ChatViewModel& chat() const { return m_chat; }
    PanelStores& stores() const { return *m_stores; }
    PanelTabBar* tabBar() const { return m_tabBar; }
    PanelTab currentTab() const { return m_current; }
    // The selected tab's panel.
    QWidget* currentPanel() const { return m_panel; }
    // The picture of the outgoing panel while it fades, else null.
    QWidget* fadingPanel() const { return m_fading; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void windowTabChanged();
    QWidget* makePanel(PanelTab tab);
    void showPanel(PanelTab tab, bool animated);

    ChatViewModel& m_chat;
    WindowModel& m_window;
    PanelStores* m_stores;
    PanelTabBar* m_tabBar;
    QWidget* m_host;
    QWidget* m_panel = nullptr;
    QPointer<QWidget> m_fading;
    PanelTab m_current = PanelTab::inspector;
    QPointer<ToastCenter> m_toasts;
};

} // namespace parlane
