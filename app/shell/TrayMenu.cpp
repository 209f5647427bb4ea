#include "shell/TrayMenu.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace parlane {

namespace {

QIcon symbol(const QString& name) {
    const QColor color = DesignTokens::shared().color(ColorRole::text2);
    return QIcon(IconTable::pixmap(name, 16, color, qApp ? qApp->devicePixelRatio() : 1.0));
}

QAction* addEntry(QMenu* menu, const QString& objectName, const QString& symbolName, const QString& text,
                  const std::function<void()>& action) {
    QAction* entry = menu->addAction(symbol(symbolName), text);
    entry->setObjectName(objectName);
    entry->setEnabled(bool(action));
    if (action) {
        QObject::connect(entry, &QAction::triggered, menu, [action] { action(); });
    }
    return entry;
}

} // namespace

TrayMenu::TrayMenu(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources)) {
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("tray-menu"));
    connect(m_menu, &QMenu::aboutToShow, this, &TrayMenu::rebuild);
    rebuild();
}

TrayMenu::~TrayMenu() {
    delete m_icon;
    delete m_menu;
}

bool TrayMenu::showIfAvailable() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(symbol(QStringLiteral("bubble.left.and.text.bubble.right")));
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

void TrayMenu::rebuild() {
    m_menu->clear();
    const bool signedIn = m_sources.isSignedIn && m_sources.isSignedIn();
    const QList<Conversation> all =
        m_sources.conversations ? m_sources.conversations() : QList<Conversation>();
    if (signedIn && all.isEmpty() && m_sources.refreshConversations) {
        m_sources.refreshConversations();
    }

    QAction* header = m_menu->addAction(QStringLiteral("Parlane"));
    header->setObjectName(QStringLiteral("tray-header"));
    header->setEnabled(false);
    m_menu->addSeparator();

    addEntry(m_menu, QStringLiteral("tray-new-conversation"), QStringLiteral("square.and.pencil"),
             QStringLiteral("Nouvelle conversation"), m_sources.newConversation);
    addEntry(m_menu, QStringLiteral("tray-quick-chat"), QStringLiteral("bolt.horizontal"),
             QStringLiteral("Chat rapide"), m_sources.quickChat);

    if (signedIn && !all.isEmpty()) {
        m_menu->addSeparator();
        QAction* caption = m_menu->addAction(QStringLiteral("Récentes"));
        caption->setObjectName(QStringLiteral("tray-recent-caption"));
        caption->setEnabled(false);
        const QFontMetrics metrics(m_menu->font());
        for (const Conversation& conversation : all.mid(0, recentCount)) {
            // Titles come from the server: shown as plain text on one line, elided when long.
            QString title = conversation.title;
            title.replace(u'\n', u' ').replace(u'&', QStringLiteral("&&"));
            QAction* entry = m_menu->addAction(metrics.elidedText(title, Qt::ElideRight, 260));
            entry->setObjectName(QStringLiteral("tray-recent"));
            entry->setData(conversation.id);
            entry->setEnabled(bool(m_sources.openConversation));
            const QString id = conversation.id;
            auto open = m_sources.openConversation;
            connect(entry, &QAction::triggered, m_menu, [open, id] {
                if (open) {
                    open(id);
                }
            });
        }
    }

    m_menu->addSeparator();
    addEntry(m_menu, QStringLiteral("tray-settings"), QStringLiteral("gearshape"),
             QStringLiteral("Réglages…"), m_sources.openSettings);
    addEntry(m_menu, QStringLiteral("tray-quit"), QStringLiteral("power"), QStringLiteral("Quitter Parlane"),
             m_sources.quit);
}

} // namespace parlane
