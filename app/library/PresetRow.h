#pragma once
// PresetRow: the card of one preset ("profil"): its symbol, name (and "intégré" for a built-in one),
// description, the summary of its settings and the start of its system prompt, with the edit button
// and, unless built in, the delete button; the same actions are in its context menu. Keeps no state.
#include "models/Preset.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;

namespace parlane {

class ElidedLabel;
class IconButton;

class PresetRow : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal padding = 14;

    PresetRow(Preset preset, std::optional<QString> modelName, std::function<void()> onEdit,
              std::function<void()> onDelete, QWidget* parent = nullptr);

    const Preset& preset() const { return m_preset; }
    QString summary() const;
    // The parts, for tests.
    IconButton* editButton() const { return m_edit; }
    // Null for a built-in preset.
    IconButton* deleteButton() const { return m_delete; }
    QMenu* makeMenu(QWidget* parent) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* buildText();

    Preset m_preset;
    std::optional<QString> m_modelName;
    std::function<void()> m_onEdit;
    std::function<void()> m_onDelete;
    IconButton* m_edit = nullptr;
    IconButton* m_delete = nullptr;
};

} // namespace parlane
