#pragma once
// The rows of the Arena's model picker: a caption row before each section (none while searching) and
// one row per model. A row knows whether its model is chosen; while the selection is full, the rows of
// the models not chosen are disabled (a chosen row always stays enabled, so it can be removed). A new
// selection repaints the rows in place; only a new search or route rebuilds them. Main thread only.
#include "arena/ArenaPickerSections.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace parlane {

class ArenaPickerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind
        ModelIdRole,                 // QString, model rows only
        ChosenRole,                  // bool, model rows only
    };
    enum class Kind { caption, model };

    explicit ArenaPickerListModel(QObject* parent = nullptr);

    // Replaces the rows with those of `sections`.
    void setSections(ArenaPickerSections sections);
    const ArenaPickerSections& sections() const { return m_sections; }
    // The chosen ids and whether no more can be added.
    void setSelection(const QStringList& selected, bool full);
    bool isFull() const { return m_full; }

    Kind kindAt(int row) const { return m_rows[size_t(row)].model ? Kind::model : Kind::caption; }
    // The caption of a caption row.
    QString captionAt(int row) const { return m_rows[size_t(row)].caption; }
    // The model of a model row; null for a caption row.
    const AIModel* modelAt(int row) const { return m_rows[size_t(row)].model; }
    bool isChosen(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QString caption;
        const AIModel* model = nullptr; // into m_sections
    };
    void appendSection(const QString& caption, const QList<AIModel>& models);

    ArenaPickerSections m_sections;
    std::vector<Row> m_rows;
    QSet<QString> m_chosen;
    bool m_full = false;
};

} // namespace parlane
