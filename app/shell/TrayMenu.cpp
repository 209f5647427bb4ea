/*
 * Fills the tray's menu from the callbacks in m_sources and keeps it current. The constructor
 * makes what lasts as long as the object, the menu and the header with its activity indicator;
 * rebuild() throws the other entries away and adds them anew. Each opening goes through opened(),
 * which rebuilds and may ask for a refresh, and conversationsChanged() rebuilds only a menu that
 * is on screen. setStreaming() changes the header in place, so it needs no rebuild. The tray icon
 * is created by the first showIfAvailable() that finds a tray, and reused after that.
 */
#include "shell/TrayMenu.h"

#include "design/ActivityIndicator.h"
#include "design/BrandMark.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidgetAction>

namespace parlane {

namespace {

// Shared by the header's widget and by the icon that stands in for it, so both show the mark at
// one size.
constexpr int brandSize = 18;
constexpr int activitySide = 12; // the platform's "mini" control size

// The colour is read at the call, so entries take the current one at each rebuild, while the tray
// icon keeps the picture it was created with.
QIcon trayMenuSymbol(const QString& name) {
    const QColor color = DesignTokens::shared().color(ColorRole::text2);
    return QIcon(IconTable::pixmap(name, 16, color, qApp ? qApp->devicePixelRatio() : 1.0));
}

// The menu owns the entry, so clear() deletes it together with its connection. Calling an empty
// std::function throws, which is why an absent action is never connected. The lambda holds its own
// copy because `action` is only a reference.
QAction* trayMenuAddEntry(QMenu* menu, const QString& objectName, const QString& symbolName,
                          const QString& text, const std::function<void()>& action) {
    QAction* entry = menu->addAction(trayMenuSymbol(symbolName), text);
    entry->setObjectName(objectName);
    entry->setEnabled(bool(action));
    if (action) {
        QObject::connect(entry, &QAction::triggered, menu, [action] { action(); });
    }
    return entry;
}

// A picture as an icon, for a menu the desktop draws itself: it shows an entry's text and icon, never
// its widget.
QIcon trayMenuPicture(const std::function<void(QPainter&, const QRectF&)>& draw) {
    // The pixmap is sized in device pixels and drawn in logical ones: at a ratio of 2 it has 36 by
    // 36 pixels, while `draw` still gets an 18 by 18 rectangle. The ratio must be set before the
    // painter is opened, or the drawing would fill only a quarter of it.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(brandSize, brandSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, QRectF(0, 0, brandSize, brandSize));
    return QIcon(pixmap);
}

QIcon brandIcon() {
    return trayMenuPicture([](QPainter& painter, const QRectF& rect) { BrandMark::paint(painter, rect); });
}

// The activity indicator standing still, its arc past the top.
QIcon activityIcon() {
    return trayMenuPicture(
        [](QPainter& painter, const QRectF& rect) { ActivityIndicator::paint(painter, rect, 45); });
}

} // namespace

TrayMenu::TrayMenu(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources)) {
    // A QMenu can only have a widget as parent and this object is none, so the destructor deletes
    // it.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("tray-menu"));

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("tray-header-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(new BrandMark(brandSize, row));
    auto* name = new QLabel(QStringLiteral("Parlane"), row);
    name->setFont(DesignTokens::font(FontRole::headline));
    layout->addWidget(name);
    layout->addStretch(1);
    m_activity = new ActivityIndicator(activitySide, row);
    m_activity->setObjectName(QStringLiteral("tray-activity"));
    m_activity->setAccessibleName(QStringLiteral("Réponse en cours"));
    m_activity->hide();
    layout->addWidget(m_activity);
    m_header = new QWidgetAction(this);
    m_header->setObjectName(QStringLiteral("tray-header"));
    m_header->setText(headerText(false));
    m_header->setIcon(brandIcon());
    // The action takes ownership of the row, and with it of m_activity, which is valid only as
    // long as m_header is.
    m_header->setDefaultWidget(row);

    connect(m_menu, &QMenu::aboutToShow, this, &TrayMenu::opened);
    rebuild();
}

// The icon goes first because it refers to the menu without owning it. The header takes its row
// along, and deleting it here also removes it from this object's children, so it is not deleted
// twice.
TrayMenu::~TrayMenu() {
    delete m_icon;
    delete m_header;
    delete m_menu;
}

// The tray is looked for at each call and nothing is created while there is none, so a caller may
// try again later. After hide() the same icon comes back.
bool TrayMenu::showIfAvailable() {
    const bool available =
        m_sources.trayAvailable ? m_sources.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (!available) {
        return false;
    }
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(trayMenuSymbol(QStringLiteral("bubble.left.and.text.bubble.right")));
        m_icon->setToolTip(QStringLiteral("Parlane"));
        m_icon->setContextMenu(m_menu);
    }
    m_icon->show();
    return true;
}

void TrayMenu::hide() {
    if (m_icon != nullptr) {
        m_icon->hide();
    }
}

bool TrayMenu::isShown() const {
    return m_icon != nullptr && m_icon->isVisible();
}

QWidget* TrayMenu::header() const {
    return m_header->defaultWidget();
}

QString TrayMenu::headerText(bool streaming) {
    return streaming ? QStringLiteral("Parlane · réponse en cours") : QStringLiteral("Parlane");
}

void TrayMenu::setStreaming(bool streaming) {
    // Returning early on an unchanged state saves drawing the header's icon again.
    if (streaming == m_streaming) {
        return;
    }
    m_streaming = streaming;
    m_activity->setVisible(streaming);
    // Where the desktop draws the menu, the header is its text and icon: they say it instead.
    m_header->setText(headerText(streaming));
    m_header->setIcon(streaming ? activityIcon() : brandIcon());
}

// The menu is filled first with what is known now; a list fetched afterwards reaches the open menu
// through conversationsChanged(). Without an isSignedIn callback the user counts as signed out.
void TrayMenu::opened() {
    rebuild();
    const bool signedIn = m_sources.isSignedIn && m_sources.isSignedIn();
    if (signedIn && m_sources.conversations && m_sources.conversations().isEmpty() &&
        m_sources.refreshConversations) {
        m_sources.refreshConversations();
    }
}

void TrayMenu::conversationsChanged() {
    // A closed menu is rebuilt when it opens.
    if (m_menu->isVisible()) {
        rebuild();
    }
}

void TrayMenu::rebuild() {
    // This deletes the entries the menu owns, so no pointer to one may be kept across a rebuild.
    // The header is only taken out and has to be added back first.
    m_menu->clear();
    m_menu->addAction(m_header);
    m_menu->addSeparator();

    trayMenuAddEntry(m_menu, QStringLiteral("tray-new-conversation"), QStringLiteral("square.and.pencil"),
                     QStringLiteral("Nouvelle conversation"), m_sources.newConversation);
    trayMenuAddEntry(m_menu, QStringLiteral("tray-quick-chat"), QStringLiteral("bolt.horizontal"),
                     QStringLiteral("Chat rapide"), m_sources.quickChat);

    const bool signedIn = m_sources.isSignedIn && m_sources.isSignedIn();
    const QList<Conversation> all =
        m_sources.conversations ? m_sources.conversations() : QList<Conversation>();
    if (signedIn && !all.isEmpty()) {
        // The source's order is kept, nothing is sorted here. A list of three gives three entries,
        // one of ten its first six.
        addRecent(all.mid(0, recentCount));
    }

    m_menu->addSeparator();
    trayMenuAddEntry(m_menu, QStringLiteral("tray-settings"), QStringLiteral("gearshape"),
                     QStringLiteral("Réglages…"), m_sources.openSettings);
    trayMenuAddEntry(m_menu, QStringLiteral("tray-quit"), QStringLiteral("power"),
                     QStringLiteral("Quitter Parlane"), m_sources.quit);
}

void TrayMenu::addRecent(const QList<Conversation>& conversations) {
    m_menu->addSeparator();
    QAction* caption = m_menu->addAction(QStringLiteral("Récentes"));
    caption->setObjectName(QStringLiteral("tray-recent-caption"));
    caption->setEnabled(false);
    const QFontMetrics metrics(m_menu->font());
    for (const Conversation& conversation : conversations) {
        // Titles come from the server: shown as plain text on one line, elided when long.
        QString title = conversation.title;
        // A single & in a menu text marks the next letter as a shortcut: "R&D" would lose its
        // sign, while "R&&D" is shown as "R&D".
        title.replace(u'\n', u' ').replace(u'&', QStringLiteral("&&"));
        QAction* entry = m_menu->addAction(metrics.elidedText(title, Qt::ElideRight, 260));
        entry->setObjectName(QStringLiteral("tray-recent"));
        entry->setData(conversation.id);
        entry->setEnabled(bool(m_sources.openConversation));
        // The lambda needs copies: `conversation` refers into a list that is gone by the time the
        // entry is clicked.
        const QString id = conversation.id;
        auto open = m_sources.openConversation;
        connect(entry, &QAction::triggered, m_menu, [open, id] {
            if (open) {
                open(id);
            }
        });
    }
}

} // namespace parlane
