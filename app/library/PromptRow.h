#pragma once
// PromptRow: the card of one saved prompt in the prompts screen: a favourite mark and the title, the
// actions (favourite, copy, edit, delete, "Utiliser"), the first three lines of the text (selectable),
// the prompt's variables (the first six as chips, all of them in the spoken label), its tags as chips
// and how often it was used. The same actions are in its context menu. The row keeps no state and
// acts on nothing itself: each action is a callback of the screen, which rebuilds the row.
#include "models/Prompt.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;

namespace parlane {

class IconButton;
class TagChip;

class PromptRow : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal padding = 14;

    struct Actions {
        std::function<void()> onUse;
        std::function<void()> onCopy;
        std::function<void()> onFavorite;
        std::function<void()> onEdit;
        std::function<void()> onDelete;
        std::function<void(const QString& tag)> onTag;
    };

    PromptRow(Prompt prompt, std::optional<QString> selectedTag, Actions actions,
              const QDateTime& now = QDateTime::currentDateTimeUtc(), QWidget* parent = nullptr);

    const Prompt& prompt() const { return m_prompt; }
    // The parts, for tests.
    QList<IconButton*> iconButtons() const { return m_iconButtons; }
    QPushButton* useButton() const { return m_use; }
    QList<TagChip*> tagChips() const { return m_tagChips; }
    // Null without variables.
    QWidget* variablesLine() const { return m_variables; }
    QLabel* usageLabel() const { return m_usage; }
    // The context menu's entries, made anew.
    QMenu* makeMenu(QWidget* parent) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildVariables();
    QWidget* buildFooter(const QDateTime& now);

    Prompt m_prompt;
    std::optional<QString> m_selectedTag;
    Actions m_actions;
    QList<IconButton*> m_iconButtons;
    QPushButton* m_use = nullptr;
    QList<TagChip*> m_tagChips;
    QWidget* m_variables = nullptr;
    QLabel* m_usage = nullptr;
};

} // namespace parlane
