#pragma once
// SidebarFooter: under the sidebar's list, a divider, the offline indicator (while the network is
// down, or while the list is stale because its last load found no network), the list filter and the
// refresh button. The filter and the list are the application's: every window's footer shows them.
#include <QWidget>

class QComboBox;
class QLabel;

namespace parlane {

class Connectivity;
class ConversationStore;
class IconButton;

class SidebarFooter final : public QWidget {
    Q_OBJECT

public:
    SidebarFooter(ConversationStore& conversations, Connectivity& connectivity, QWidget* parent = nullptr);

    // The indicator's text for the network state; empty when it is hidden.
    static QString offlineText(bool online, bool stale);

    QWidget* offlineIndicator() const { return m_offline; }
    QLabel* offlineLabel() const { return m_offlineLabel; }
    QComboBox* filterMenu() const { return m_filter; }
    IconButton* refreshButton() const { return m_refresh; }

private:
    void updateOffline();
    void showFilter();

    ConversationStore& m_conversations;
    Connectivity& m_connectivity;
    QWidget* m_offline;
    QLabel* m_offlineLabel;
    QComboBox* m_filter;
    IconButton* m_refresh;
};

} // namespace parlane
