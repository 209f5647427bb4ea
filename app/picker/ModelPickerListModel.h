#pragma once
// The picker's list: a header row per group followed by one row per model of the group. The keyboard
// walks the model rows only (the walk list: the groups' models in group order). The highlight is a
// position in the walk list, not a model id: a model listed twice (under "Récents" and under its
// route's group) has two positions, and ↓ passes both, so every row stays reachable.
// Main thread only.
#include "models/AIModel.h"
#include "picker/ModelPickerGroups.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace parlane {

class ModelPickerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind
        GroupIdRole,                 // QString
        ModelIdRole,                 // QString, model rows only
    };
    enum class Kind { header, model };

    // What the delegate draws for one row.
    struct Row {
        Kind kind = Kind::header;
        int group = 0;
        int indexInGroup = -1; // model rows only
        int walkPosition = -1; // model rows only
    };

    explicit ModelPickerListModel(QObject* parent = nullptr);

    // Replaces the groups. The highlight stays on the same model when it is still listed: at the
    // same position when that still holds the model, else at the model's first position.
    void setGroups(QList<ModelPickerGroup> groups);
    const QList<ModelPickerGroup>& groups() const { return m_groups; }

    // The values that mark rows: the current model, the catalogue's default model and dock.
    void setSelection(const std::optional<QString>& modelId);
    void setDefaultModel(const std::optional<QString>& modelId);
    void setDock(const QStringList& dock);
    std::optional<QString> selection() const { return m_selection; }
    // The folded tokens of the search shown (none without one): the rows mark where they matched.
    void setMatchTokens(const QStringList& tokens);
    const QStringList& matchTokens() const { return m_matchTokens; }

    // The walk list.
    qsizetype walkCount() const { return qsizetype(m_walk.size()); }
    const AIModel& walkModel(qsizetype position) const;
    // The list row of a walk position.
    int rowOfWalkPosition(qsizetype position) const { return m_walk[size_t(position)]; }

    std::optional<qsizetype> highlightedPosition() const { return m_highlight; }
    std::optional<AIModel> highlightedModel() const;
    void clearHighlight();
    // Moves the highlight `step` rows (+1 down, −1 up) along the walk list, held at both ends; with
    // no highlight, down goes to the first row and up to the last. Nothing with an empty list.
    void moveHighlight(int step);
    // The highlighted model, else the first of the walk list; none when the list is empty.
    std::optional<AIModel> modelToChoose() const;

    // Row facts for the delegate and the tests.
    const Row& rowAt(int row) const { return m_rows[size_t(row)]; }
    const ModelPickerGroup& groupOfRow(int row) const { return m_groups[rowAt(row).group]; }
    const AIModel* modelAt(int row) const;
    bool isSelected(int row) const;
    bool isHighlighted(int row) const;
    bool isDefault(int row) const;
    bool isInDock(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The highlight moved to `row` (a list row), or was cleared (−1).
    void highlightChanged(int row);

private:
    void rebuildRows();
    void setHighlight(std::optional<qsizetype> position);
    void refreshModelRows();
    void refreshRow(std::optional<qsizetype> position);

    QList<ModelPickerGroup> m_groups;
    std::vector<Row> m_rows;
    std::vector<int> m_walk; // walk position → list row
    std::optional<qsizetype> m_highlight;
    std::optional<QString> m_selection;
    std::optional<QString> m_defaultModel;
    QSet<QString> m_dock;
    QStringList m_matchTokens;
};

} // namespace parlane
