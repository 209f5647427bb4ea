/*
 * Builds the settings window and keeps its selected tab equal to the environment's. The
 * constructor adds one page per tab in allSettingsTabs() order, and the other methods convert
 * between index and tab through that same order. A selection made in the tab bar goes out through
 * tabClicked(), and a change in the environment comes back through showEnvironmentTab(). present()
 * is the way in: it syncs the tab, places the window the first time and brings it forward.
 */
#include "settings/SettingsView.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/ToastOverlay.h"
#include "design/WindowPlacement.h"
#include "services/AppEnvironment.h"
#include "settings/SessionGate.h"
#include "settings/SettingsPanes.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace parlane {

namespace {

QIcon tabIcon(SettingsTab tab) {
    // Tinted like the text of the tab bar; 2× for sharp symbols on high-density screens.
    return QIcon(IconTable::pixmap(symbol(tab), 16, DesignTokens::shared().color(ColorRole::text2), 2.0));
}

} // namespace

SettingsView::SettingsView(AppEnvironment& environment, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_environment(environment)
    , m_tabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("settings-window"));
    setWindowTitle(QStringLiteral("Réglages"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabs);
    m_tabs->setObjectName(QStringLiteral("settings-tabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setUsesScrollButtons(false);

    for (const SettingsTab tab : allSettingsTabs()) {
        QWidget* page = nullptr;
        if (SettingsPanes::needsSession(tab)) {
            // The gate receives a factory instead of a finished pane, so the pane can be made
            // again for a later session. The lambda holds the environment by reference, so the
            // environment must outlive this window.
            page = new SessionGate(
                environment.session(),
                [&environment, tab](QWidget* gate) { return SettingsPanes::make(tab, environment, gate); },
                m_tabs);
        } else {
            page = SettingsPanes::make(tab, environment, m_tabs);
        }
        page->setProperty("settingsTab", rawValue(tab));
        m_pages.insert(tab, page);
        const int index = m_tabs->addTab(page, tabIcon(tab), title(tab));
        // A tab that is not listed is still added and merely hidden, so a tab bar index stays
        // equal to the position in allSettingsTabs().
        m_tabs->setTabVisible(index, SettingsPanes::isShown(tab));
    }
    // The icons are pixmaps with the colour already painted in, so they have to be drawn again
    // when the tokens change.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] {
        for (int index = 0; index < m_tabs->count(); ++index) {
            m_tabs->setTabIcon(index, tabIcon(allSettingsTabs().at(index)));
        }
    });
    // Every tab shows whole: the window is as wide as its tab bar when the bar needs more than the
    // window's own width.
    setFixedSize(windowSize.expandedTo(QSize(m_tabs->tabBar()->sizeHint().width(), 0)));

    // Selected before currentChanged is connected, so setting up the window does not write a tab
    // back to the environment.
    showEnvironmentTab();
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsView::tabClicked);
    connect(&environment, &AppEnvironment::settingsTabChanged, this, &SettingsView::showEnvironmentTab);

    m_overlay = new ToastOverlay(this, environment.toasts());
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void SettingsView::keyPressEvent(QKeyEvent* event) {
    // Escape that no pane used closes the window, as it closes a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The tab is set before the window is shown, so it does not open on the previous one.
void SettingsView::present() {
    showEnvironmentTab();
    if (!m_placed) {
        m_placed = true;
        WindowPlacement::placeOver(this, QApplication::activeWindow());
    }
    show();
    // Clears only the minimized bit, which keeps a state such as maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

SettingsTab SettingsView::shownTab() const {
    const int index = m_tabs->currentIndex();
    return index >= 0 ? allSettingsTabs().at(index) : SettingsTab::general;
}

void SettingsView::showEnvironmentTab() {
    const SettingsTab tab = m_environment.settingsTab();
    // A tab this build does not list cannot be shown; the window keeps the one it shows.
    if (SettingsPanes::isShown(tab)) {
        // Changing the index emits currentChanged, so tabClicked() writes this same tab back. It
        // equals the stored one, and the exchange ends there.
        m_tabs->setCurrentIndex(int(allSettingsTabs().indexOf(tab)));
    }
}

void SettingsView::tabClicked(int index) {
    // currentChanged reports -1 when the tab widget has no current page.
    if (index >= 0 && index < allSettingsTabs().size()) {
        m_environment.setSettingsTab(allSettingsTabs().at(index));
    }
}

} // namespace parlane
