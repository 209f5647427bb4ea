#pragma once
// AttachButton: the composer's "+" — a click opens the file importer (`clicked`), a long press (or a
// right click) its menu: "Joindre des fichiers…" and the submenu "Insérer un prompt" with the first 30
// saved prompts, or "Aucun prompt enregistré". The menu is built when it opens, from `prompts`.
#include "chat/ComposerBarButton.h"
#include "models/Prompt.h"

#include <QList>

#include <functional>

class QMenu;
class QTimer;

namespace parlane {

class AttachButton : public ComposerBarButton {
    Q_OBJECT

public:
    static constexpr int longPressMilliseconds = 450;
    static constexpr qsizetype promptsShown = 30;

    explicit AttachButton(QWidget* parent = nullptr);

    // The saved prompts the menu offers, read when it opens.
    void setPromptSource(std::function<QList<Prompt>()> prompts);
    // The menu as it would open now (owned by the caller).
    QMenu* makeMenu(QWidget* parent);
    void showMenu();

signals:
    void importRequested();
    void promptChosen(const Prompt& prompt);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<QList<Prompt>()> m_prompts;
    QTimer* m_longPress;
    bool m_menuShown = false;
};

} // namespace parlane
