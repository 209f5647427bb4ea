#pragma once
// The explorer table's rows: one per result of the explorer, in order, then the footnote as the last
// row. The rows read the models from the search's results (nothing copied) and their flags from the
// catalogue's default model and dock and the explorer's comparison.
//
// An update that keeps the same models in the same order changes only the rows whose model or flags
// changed (a favourite, dock or compare change redraws its row); the same models in another order
// move their rows (a new favourite rises); any other update resets the list.
// Main thread only.
#include "catalog/ExplorerRow.h"
#include "catalog/ModelSearchIndex.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

class ExplorerListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // Where the flags of every row come from.
    struct FlagSources {
        std::optional<QString> defaultModel;
        QStringList dock;
        QStringList compare;

        bool operator==(const FlagSources&) const = default;
    };

    enum Role {
        ModelIdRole = Qt::UserRole + 1,
        FootnoteRole, // true on the footnote row
    };

    static QString footnoteText();

    explicit ExplorerListModel(QObject* parent = nullptr);

    void update(const ModelSearchIndex::Results& results, const FlagSources& sources);
    const ModelSearchIndex::Results& results() const { return m_results; }
    const FlagSources& sources() const { return m_sources; }

    // The models' rows come first; the footnote is the last row.
    int modelCount() const { return int(m_results.size()); }
    bool isFootnote(int row) const { return row == modelCount(); }
    // Null for the footnote and out-of-range rows.
    const AIModel* modelAt(int row) const;
    ExplorerRowFlags flagsAt(int row) const;
    // The row of the first model with `id`; -1 when none.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void store(const ModelSearchIndex::Results& results, const FlagSources& sources);
    ExplorerRowFlags flagsFor(const AIModel& model, const FlagSources& sources) const;
    // Emits dataChanged for each run of rows marked in `changed`.
    void announceRows(const std::vector<bool>& changed);

    ModelSearchIndex::Results m_results;
    FlagSources m_sources;
    QSet<QString> m_dock;
    QSet<QString> m_compare;
};

} // namespace parlane
