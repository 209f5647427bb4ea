#pragma once
// MemoryRow: the card of one memory in the memories screen. Its header holds the category pill (warn
// for a candidate, accent otherwise), the origin, the source conversation, the use count and the age;
// then the whole text, wrapped and selectable; then the actions by status: "Approuver" and "Rejeter"
// for a candidate, a small switch for an active or disabled memory (a checkbox that shows the
// memory's status and only asks for the change, never flipping by itself), the spinner while busy,
// edit and, except for a candidate, delete. A disabled memory is drawn at 0.6 opacity. The context
// menu offers the same actions and copies the text; its items stay enabled while busy. The row keeps
// no state of its own: the screen builds it from the memory and the busy flag, and may show it again
// for the same memory and flag.
#include "models/Memory.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

namespace parlane {

class ActivityIndicator;
class ElidedLabel;
class IconButton;
class StatusPill;

class MemoryRow : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal padding = 14;
    static constexpr qreal disabledOpacity = 0.6;

    struct Actions {
        std::function<void()> onApprove;
        std::function<void()> onToggle;
        std::function<void()> onEdit;
        std::function<void()> onDelete;
    };

    MemoryRow(Memory memory, bool busy, Actions actions,
              const QDateTime& now = QDateTime::currentDateTimeUtc(), QWidget* parent = nullptr);

    const Memory& memory() const { return m_memory; }
    bool isBusy() const { return m_busy; }
    // The opacity the row is drawn at.
    qreal opacity() const;
    // Puts the age shown in the header up to `now`.
    void refreshAge(const QDateTime& now);
    // The context menu's entries, made anew.
    QMenu* makeMenu(QWidget* parent) const;

    // The parts, for tests (null when the memory does not show them).
    StatusPill* categoryPill() const { return m_pill; }
    QLabel* originLabel() const { return m_origin; }
    ElidedLabel* sourceTitleLabel() const { return m_sourceTitle; }
    QLabel* useLabel() const { return m_use; }
    QLabel* ageLabel() const { return m_age; }
    QLabel* contentLabel() const { return m_content; }
    QWidget* actionsLine() const { return m_actionsLine; }
    QPushButton* approveButton() const { return m_approve; }
    QPushButton* rejectButton() const { return m_reject; }
    QCheckBox* statusSwitch() const { return m_switch; }
    ActivityIndicator* spinner() const { return m_spinner; }
    IconButton* editButton() const { return m_edit; }
    IconButton* deleteButton() const { return m_delete; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader(const QDateTime& now);
    QWidget* buildActions();

    Memory m_memory;
    bool m_busy;
    Actions m_actions;
    StatusPill* m_pill = nullptr;
    QLabel* m_origin = nullptr;
    ElidedLabel* m_sourceTitle = nullptr;
    QLabel* m_use = nullptr;
    QLabel* m_age = nullptr;
    QLabel* m_content = nullptr;
    QWidget* m_actionsLine = nullptr;
    QPushButton* m_approve = nullptr;
    QPushButton* m_reject = nullptr;
    QCheckBox* m_switch = nullptr;
    ActivityIndicator* m_spinner = nullptr;
    IconButton* m_edit = nullptr;
    IconButton* m_delete = nullptr;
    QWidget* m_fade = nullptr;
};

} // namespace parlane
