/*
 * Builds two tool buttons with their menus and keeps them in step with the chat, the window and
 * the preferences. Signals drive the refreshes: a changed detail enables or disables the export
 * button, while a change of the panel's visibility, its tab or the colour scheme redraws the panel
 * button's icon. Menu choices go the other way, into the preferences, the window model or the
 * export functions. The chat is held by a guarded pointer and checked before use; the window and
 * the environment are plain references, so both must outlive the toolbar.
 */
#include "chat/ChatToolbar.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"
#include "panels/PanelTabBar.h"
#include "services/AppEnvironment.h"
#include "services/AppShortcuts.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// The result is a fixed picture in the text colour and pixel ratio of the moment, so it has to be
// built again when the colours change.
QIcon chatToolbarSymbolIcon(const QString& symbol, const QWidget* widget) {
    return QIcon(IconTable::pixmap(symbol, 16, DesignTokens::shared().color(ColorRole::text2),
                                   widget->devicePixelRatioF()));
}

QToolButton* menuButton(const QString& objectName, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ChatToolbar::ChatToolbar(ChatViewModel& chat, WindowModel& window, AppEnvironment& environment,
                         QWidget* parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_window(window)
    , m_environment(environment)
    , m_now([] { return QDateTime::currentDateTimeUtc(); }) {
    setObjectName(u"chat-toolbar"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_export = buildExportMenu());
    layout->addWidget(m_panel = buildPanelMenu());
    m_panel->hide();

    connect(&chat, &ChatViewModel::detailChanged, this, &ChatToolbar::updateExportMenu);
    connect(&environment.preferences(), &Preferences::inspectorVisibleChanged, this,
            &ChatToolbar::updatePanelMenu);
    connect(&window, &WindowModel::panelTabChanged, this, &ChatToolbar::updatePanelMenu);
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, &ChatToolbar::updatePanelMenu);
    // The signals report only later changes, so the first state is set by hand.
    updateExportMenu();
    updatePanelMenu();
}

QToolButton* ChatToolbar::buildExportMenu() {
    QToolButton* button = menuButton(u"export-menu"_s, u"Exporter"_s, this);
    TokenPalette::follow(
        button, [this, button] { button->setIcon(chatToolbarSymbolIcon(u"square.and.arrow.up"_s, this)); });
    button->setToolTip(u"Exporter la conversation"_s);
    // The button has no action of its own: pressing it opens the menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName(u"export-menu-items"_s);
    // The form is captured by value because the action fires long after this function has
    // returned.
    auto addForm = [this, menu](const QString& objectName, const QString& text, ExportForm form) {
        QAction* action = menu->addAction(text, this, [this, form] { exportAs(form); });
        action->setObjectName(objectName);
    };
    addForm(u"export-markdown"_s, u"Markdown…"_s, ExportForm::markdown);
    addForm(u"export-pdf"_s, u"PDF…"_s, ExportForm::pdf);
    addForm(u"export-json"_s, u"JSON…"_s, ExportForm::json);
    addForm(u"export-json-all"_s, u"JSON avec toutes les versions…"_s, ExportForm::jsonAllVersions);
    menu->addSeparator();
    menu->addAction(u"Copier toute la conversation"_s, this, &ChatToolbar::copyConversation)
        ->setObjectName(u"copy-conversation"_s);
    button->setMenu(menu);
    return button;
}

QToolButton* ChatToolbar::buildPanelMenu() {
    QToolButton* button = menuButton(u"panel-menu"_s, u"Panneau"_s, this);
    // Splits the button: its main part emits clicked, which toggles the panel below, and its arrow
    // opens the tab menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    PlainText::setToolTip(button,
                          u"Panneau contextuel : contexte, chronologie, Lens, branches (%1)"_s.arg(
                              AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::panelInspector))));
    connect(button, &QToolButton::clicked, this, [this] {
        Preferences& preferences = m_environment.preferences();
        preferences.setInspectorVisible(!preferences.inspectorVisible());
    });
    auto* menu = new QMenu(button);
    menu->setObjectName(u"panel-menu-items"_s);
    for (const PanelTab tab : allPanelTabs()) {
        QAction* action = menu->addAction(chatToolbarSymbolIcon(PanelTabBar::symbol(tab), this),
                                          PanelTabBar::title(tab), this, [this, tab] { chooseTab(tab); });
        action->setObjectName(u"panel-"_s + rawValue(tab));
    }
    button->setMenu(menu);
    return button;
}

void ChatToolbar::updateExportMenu() {
    // A deleted view model counts as having no detail, hence the pointer test before the call.
    m_export->setEnabled(m_chat && m_chat->detail().has_value());
}

void ChatToolbar::updatePanelMenu() {
    const bool visible = m_environment.preferences().inspectorVisible();
    // An open panel is shown by its tab's symbol; a closed one by the sidebar symbol, whichever
    // tab the window still holds.
    const QString symbol = visible ? PanelTabBar::symbol(m_window.panelTab()) : u"sidebar.trailing"_s;
    m_panel->setIcon(chatToolbarSymbolIcon(symbol, this));
    // A QIcon cannot tell which symbol it was drawn from, so the name is kept beside it.
    m_panel->setProperty("symbol", symbol);
}

void ChatToolbar::chooseTab(PanelTab tab) {
    Preferences& preferences = m_environment.preferences();
    // The tab already shown closes the panel; any other is shown, opening the panel if need be.
    if (preferences.inspectorVisible() && m_window.panelTab() == tab) {
        // Only the preference is written here, not the window's tab. With the panel open on lens,
        // choosing lens comes here; with the panel closed, the same choice goes on to openPanel.
        preferences.setInspectorVisible(false);
        return;
    }
    m_window.openPanel(tab, preferences);
}

void ChatToolbar::exportAs(ExportForm form) {
    if (!m_chat) {
        return;
    }
    const CatalogStore& catalog = m_environment.catalog();
    // The detail is passed on as the optional it is, the catalogue turns model ids into display
    // names, and the date is taken at the moment of the call.
    parlane::exportConversation(
        form, m_chat->detail(),
        [&catalog](const std::optional<QString>& id) { return catalog.displayName(id); },
        m_environment.toasts(), m_now());
}

void ChatToolbar::copyConversation() {
    if (m_chat) {
        // The namespace is required: inside the class the bare name finds the member function,
        // which takes no arguments.
        parlane::copyConversation(m_chat->detail(), m_environment.toasts(), m_now());
    }
}

std::function<void(ExportFormat)> ChatToolbar::exportHandler() {
    // The receiver may keep this function longer than the toolbar lives; the guarded pointer turns
    // a late call into nothing.
    return [toolbar = QPointer<ChatToolbar>(this)](ExportFormat format) {
        if (toolbar) {
            toolbar->exportAs(exportFormFor(format));
        }
    };
}

void ChatToolbar::setPanelMenuShown(bool shown) {
    m_panel->setVisible(shown);
}

} // namespace parlane
