/*
 * Tells a click, a long press and a right click apart on one button. A left press starts a
 * one-shot timer that the release stops; if it fires first, the menu opens. m_menuShown joins the
 * two paths: set when the menu opens and cleared at the next press, it keeps the same press from
 * also requesting an import.
 */
#include "chat/AttachButton.h"

#include "design/IconTable.h"
#include "design/PlainText.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace parlane {

AttachButton::AttachButton(QWidget* parent)
    : ComposerBarButton(QStringLiteral("plus"), 13, parent)
    , m_longPress(new QTimer(this)) {
    setObjectName(QStringLiteral("attach"));
    setAccessibleName(QStringLiteral("Joindre des fichiers"));
    PlainText::setToolTip(this, QStringLiteral("Joindre des fichiers (Ctrl+Maj+A) — clic long : prompts"));
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(longPressMilliseconds);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        // A pointer dragged off the button leaves it raised, and then no menu opens.
        if (isDown()) {
            showMenu();
        }
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_menuShown) {
            emit importRequested();
        }
    });
}

void AttachButton::setPromptSource(std::function<QList<Prompt>()> prompts) {
    m_prompts = std::move(prompts);
}

QMenu* AttachButton::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* import =
        menu->addAction(QStringLiteral("Joindre des fichiers…"), this, &AttachButton::importRequested);
    import->setIcon(QIcon(IconTable::pixmap(QStringLiteral("paperclip"), 16, palette().color(QPalette::Text),
                                            devicePixelRatioF())));
    QMenu* prompts = menu->addMenu(QStringLiteral("Insérer un prompt"));
    const QList<Prompt> saved = m_prompts ? m_prompts() : QList<Prompt>();
    if (saved.isEmpty()) {
        prompts->addAction(QStringLiteral("Aucun prompt enregistré"))->setEnabled(false);
    }
    for (const Prompt& prompt : saved.mid(0, promptsShown)) {
        // The prompt is captured by value because `saved` is gone by the time an item is chosen.
        prompts->addAction(PlainText::menuText(prompt.title), this,
                           [this, prompt] { emit promptChosen(prompt); });
    }
    return menu;
}

void AttachButton::showMenu() {
    m_menuShown = true;
    // The popup may receive the release, so the button is raised here.
    setDown(false);
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Opens upwards: with the button's top at y 600, a menu 80 high starts at 520.
    menu->popup(mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()));
}

void AttachButton::mousePressEvent(QMouseEvent* event) {
    m_menuShown = false;
    if (event->button() == Qt::RightButton) {
        // The base class does not see this press, so no click follows.
        showMenu();
        event->accept();
        return;
    }
    ComposerBarButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_longPress->start();
    }
}

void AttachButton::mouseReleaseEvent(QMouseEvent* event) {
    m_longPress->stop();
    ComposerBarButton::mouseReleaseEvent(event);
}

} // namespace parlane
