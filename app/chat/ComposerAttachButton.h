#pragma once
// The composer's attach control, first in its bottom bar: a "plus" whose click opens the file
// importer and whose long press (or right click) opens its menu: "Joindre des fichiers…" and the
// submenu "Insérer un prompt" with the first 30 saved prompts, or "Aucun prompt enregistré" (built
// when the menu opens, from the prompt source). Ctrl+Shift+A opens the importer too while the
// composer's window is active. The importer takes several files at once and hands them to `addFiles`.
#include "models/Prompt.h"

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <functional>

class QFileDialog;
class QMenu;
class QShortcut;

namespace parlane {

class ComposerAttachButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int side = 26;
    static constexpr qsizetype promptsShown = 30;

    ComposerAttachButton(std::function<void(const QList<QUrl>&)> addFiles, QWidget* parent = nullptr);
    ~ComposerAttachButton() override;

    // Opens the file importer (window-modal); one at a time.
    void openImporter();
    // The importer while it is open.
    QFileDialog* importer() const;
    QShortcut* shortcut() const { return m_shortcut; }

    // The saved prompts the menu offers, read when it opens.
    void setPromptSource(std::function<QList<Prompt>()> prompts);
    // The menu as it would open now (owned by the caller).
    QMenu* makeMenu(QWidget* parent);

    QSize sizeHint() const override { return QSize(side, side); }

signals:
    void promptChosen(const Prompt& prompt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fillMenu(QMenu* menu);

    std::function<void(const QList<QUrl>&)> m_addFiles;
    std::function<QList<Prompt>()> m_prompts;
    QPointer<QFileDialog> m_importer;
    QShortcut* m_shortcut;
    bool m_hovered = false;
};

} // namespace parlane
