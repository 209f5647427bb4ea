/*
 * Turns three kinds of input into two results: a click or the window shortcut ends in
 * openImporter(), whose files go to the m_addFiles callback, while a chosen menu prompt leaves
 * through promptChosen. fillMenu() builds the menu's contents both for the button's own menu, on
 * aboutToShow, and for makeMenu(). The prompt source is set after construction and may be missing,
 * which gives the same menu as an empty list.
 */
#include "chat/ComposerAttachButton.h"

#include "chat/OpenFilesDialog.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "services/AppShortcuts.h"

#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStandardPaths>

namespace parlane {

ComposerAttachButton::ComposerAttachButton(std::function<void(const QList<QUrl>&)> addFiles, QWidget* parent)
    : QToolButton(parent)
    , m_addFiles(std::move(addFiles))
    , m_shortcut(new QShortcut(AppShortcuts::key(ShortcutAction::attachFiles), this)) {
    setObjectName(QStringLiteral("attach"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Joindre des fichiers"));
    PlainText::setToolTip(this,
                          QStringLiteral("Joindre des fichiers (%1) — clic long : menu")
                              .arg(AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::attachFiles))));
    // A click imports; holding the button opens the menu, made again each time it opens.
    setPopupMode(QToolButton::DelayedPopup);
    auto* menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillMenu(menu); });
    // At this first fill no prompt source is set yet, so the submenu holds the disabled
    // placeholder until aboutToShow fills it again.
    fillMenu(menu);
    setMenu(menu);
    connect(this, &QToolButton::clicked, this, &ComposerAttachButton::openImporter);
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &ComposerAttachButton::openImporter);
}

ComposerAttachButton::~ComposerAttachButton() = default;

QFileDialog* ComposerAttachButton::importer() const {
    return m_importer;
}

void ComposerAttachButton::openImporter() {
    // The QPointer goes back to null when the dialog is deleted, so a second request raises the
    // open dialog and a later one makes a new one.
    if (m_importer) {
        m_importer->raise();
        return;
    }
    m_importer = openFilesDialog(window(), QStringLiteral("Joindre des fichiers"),
                                 QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                 [button = QPointer(this)](const QList<QUrl>& files) {
                                     // The callback can run after the button is gone; the QPointer
                                     // is then null and the files are dropped.
                                     if (button && button->m_addFiles) {
                                         button->m_addFiles(files);
                                     }
                                 });
}

void ComposerAttachButton::setPromptSource(std::function<QList<Prompt>()> prompts) {
    m_prompts = std::move(prompts);
}

// The actions still target this button, but nothing refills this menu when it is shown again.
QMenu* ComposerAttachButton::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    fillMenu(menu);
    return menu;
}

void ComposerAttachButton::fillMenu(QMenu* menu) {
    // clear() leaves the previous submenu alive as a child.
    for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop. The old submenus are gathered before addMenu() below,
        // which would otherwise have its new submenu deleted too.
        old->deleteLater();
    }
    menu->clear();
    QAction* attach =
        menu->addAction(QStringLiteral("Joindre des fichiers…"), this, &ComposerAttachButton::openImporter);
    attach->setIcon(QIcon(IconTable::pixmap(QStringLiteral("paperclip"), 16, palette().color(QPalette::Text),
                                            devicePixelRatioF())));
    QMenu* prompts = menu->addMenu(QStringLiteral("Insérer un prompt"));
    // Calling an empty std::function throws, hence the test.
    const QList<Prompt> saved = m_prompts ? m_prompts() : QList<Prompt>();
    if (saved.isEmpty()) {
        prompts->addAction(QStringLiteral("Aucun prompt enregistré"))->setEnabled(false);
    }
    // mid() clamps: 45 saved prompts give the first 30, 12 give 12.
    for (const Prompt& prompt : saved.mid(0, promptsShown)) {
        prompts->addAction(PlainText::menuText(prompt.title), this,
                           [this, prompt] { emit promptChosen(prompt); });
    }
}

void ComposerAttachButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        showMenu();
        return;
    }
    QToolButton::mousePressEvent(event);
}

// The base class does not paint, so the style's own frame and menu arrow do not appear.
void ComposerAttachButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    IconButton::paintFace(painter, *this, QStringLiteral("plus"), IconButton::Role::none, m_hovered);
}

void ComposerAttachButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QToolButton::enterEvent(event);
}

void ComposerAttachButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}

} // namespace parlane
