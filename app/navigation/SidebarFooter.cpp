/*
 * Builds the strip under the list and keeps it in step with two shared sources, the conversation
 * store and the connectivity state. The constructor lays out the widgets; after that, changes
 * arrive as signals that lead to showFilter and updateOffline, which read the current state
 * afresh. A filter picked here goes to the store, whose filterChanged signal brings the menu up to
 * date.
 */
#include "navigation/SidebarFooter.h"

#include "chat/ConversationStore.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/TokenPalette.h"
#include "shell/Connectivity.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace parlane {

SidebarFooter::SidebarFooter(ConversationStore& conversations, Connectivity& connectivity, QWidget* parent)
    : QWidget(parent)
    , m_conversations(conversations)
    , m_connectivity(connectivity)
    , m_offline(new QWidget(this))
    , m_offlineLabel(new QLabel(m_offline))
    , m_filter(new QComboBox(this))
    , m_refresh(new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Actualiser la liste"),
                               IconButton::Role::none, {}, this)) {
    setObjectName(QStringLiteral("sidebar-footer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("sidebar-footer-divider"));
    divider->setFixedHeight(1);
    // A child widget does not fill itself with its palette's Window colour by default, so without
    // this the tint set next would not show.
    divider->setAutoFillBackground(true);
    TokenPalette::tint(divider, QPalette::Window, ColorRole::border);
    layout->addWidget(divider);

    // The offline indicator: a warning-coloured symbol and caption, full width.
    m_offline->setObjectName(QStringLiteral("offline-indicator"));
    auto* offlineLayout = new QHBoxLayout(m_offline);
    offlineLayout->setContentsMargins(12, 0, 12, 0);
    offlineLayout->setSpacing(5);
    auto* symbol = new QLabel(m_offline);
    TokenPalette::symbol(symbol, QStringLiteral("wifi.slash"), 11, ColorRole::warn);
    offlineLayout->addWidget(symbol);
    m_offlineLabel->setTextFormat(Qt::PlainText);
    m_offlineLabel->setFont(DesignTokens::uiFont(11));
    TokenPalette::tint(m_offlineLabel, QPalette::WindowText, ColorRole::warn);
    offlineLayout->addWidget(m_offlineLabel, 1);
    layout->addWidget(m_offline);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(10, 0, 10, 8);
    m_filter->setObjectName(QStringLiteral("sidebar-filter"));
    m_filter->setAccessibleName(QStringLiteral("Filtrer les conversations"));
    m_filter->setToolTip(QStringLiteral("Filtre"));
    m_filter->setFont(DesignTokens::uiFont(11.5));
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The entry shows the label but carries the raw value as its data, so choosing and finding a
    // filter depend on neither its text nor its place.
    for (const ConversationFilter filter : allConversationFilters()) {
        m_filter->addItem(label(filter), rawValue(filter));
    }
    bar->addWidget(m_filter);
    bar->addStretch(1);
    m_refresh->setObjectName(QStringLiteral("sidebar-refresh"));
    bar->addWidget(m_refresh);
    layout->addLayout(bar);

    // activated fires for the user's choices and not for setCurrentIndex, so showFilter can move
    // the menu without calling setFilter again.
    connect(m_filter, &QComboBox::activated, this, [this](int position) {
        if (const auto filter = conversationFilterFromRawValue(m_filter->itemData(position).toString())) {
            m_conversations.setFilter(*filter);
        }
    });
    // Each press its own reload; the store keeps only the newest answer.
    connect(m_refresh, &IconButton::clicked, this, [this] { m_conversations.refresh(); });
    connect(&conversations, &ConversationStore::filterChanged, this, &SidebarFooter::showFilter);
    connect(&conversations, &ConversationStore::isStaleChanged, this, &SidebarFooter::updateOffline);
    connect(&connectivity, &Connectivity::isOnlineChanged, this, &SidebarFooter::updateOffline);
    // The signals report later changes alone, so the starting state has to be read once here.
    showFilter();
    updateOffline();
}

// Being offline wins over staleness: (false, true) gives the "Hors ligne" text, (true, true) the
// unreachable server, and (true, false) an empty string, which updateOffline takes as the sign to
// hide the indicator.
QString SidebarFooter::offlineText(bool online, bool stale) {
    if (!online) {
        return QStringLiteral("Hors ligne — cache local");
    }
    return stale ? QStringLiteral("Serveur injoignable — cache local") : QString();
}

void SidebarFooter::updateOffline() {
    const QString text = offlineText(m_connectivity.isOnline(), m_conversations.isStale());
    m_offlineLabel->setText(text);
    m_offline->setVisible(!text.isEmpty());
}

void SidebarFooter::showFilter() {
    // Looks the entry up by raw value; a filter without an entry gives -1, which leaves the menu
    // with no current choice.
    m_filter->setCurrentIndex(m_filter->findData(rawValue(m_conversations.filter())));
}

} // namespace parlane
