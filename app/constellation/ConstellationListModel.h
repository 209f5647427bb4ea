#pragma once
// ConstellationListModel: the rows of the constellation's list: the graph's conversations in the
// server's order, narrowed by the list's filter. The filter lives here, so the view only shows rows:
// spaces and tabs around it are ignored, and it keeps a conversation whose title or project name
// contains it, case aside (accents count: "ete" does not find "Été"). Each row knows its node, its
// number of linked conversations, its caption and its spoken label.
#include "models/Constellation.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace parlane {

class ConstellationListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the conversation id
        CaptionRole,               // "12 msg · 1 lien · Voyages"
        ProjectColorRole,          // the project's QColor when its colour string reads
        ProjectTintedRole,         // whether a colour string was given at all
    };

    explicit ConstellationListModel(QObject* parent = nullptr);

    // The conversations and, by id, the ids they are linked to.
    void setGraph(const QList<Constellation::Node>& nodes, const QHash<QString, QSet<QString>>& neighbours);
    const QList<Constellation::Node>& nodes() const { return m_nodes; }
    // Narrows the rows; the rows are rebuilt only when the trimmed text changes.
    void setFilter(const QString& filter);
    const QString& filter() const { return m_filter; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The row showing conversation `id`, when it shows.
    std::optional<int> rowOf(const QString& id) const;
    QString idAt(int row) const;
    qint64 linkCount(const QString& id) const;

    // ---- the rules ----
    // `filter` without the spaces (any Unicode space separator) and tabs at its ends.
    static QString trimmedFilter(const QString& filter);
    // The indexes of the nodes the filter keeps, in the nodes' order.
    static QList<qsizetype> filtered(const QList<Constellation::Node>& nodes, const QString& filter);
    // "12 msg · 1 lien", then " · " and the project's name when it has one.
    static QString caption(const Constellation::Node& node, qint64 links);
    // "Titre, 12 messages, 1 liens, projet Voyages": always the plural words.
    static QString accessibleLabel(const Constellation::Node& node, qint64 links);

private:
    QList<Constellation::Node> m_nodes;
    QHash<QString, QSet<QString>> m_neighbours;
    QString m_filter;
    QList<qsizetype> m_rows; // indexes into m_nodes
};

} // namespace parlane
