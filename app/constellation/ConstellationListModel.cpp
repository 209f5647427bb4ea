/*
 * Keeps all the graph's nodes and presents those that pass the filter, through m_rows, a list of
 * indexes into m_nodes. A new graph or a changed filter rebuilds m_rows inside a model reset, and
 * each lookup by row goes through it to reach the node. Captions, spoken labels and link counts
 * are worked out when asked for, not stored.
 */
#include "constellation/ConstellationListModel.h"

#include "constellation/ConstellationCard.h"
#include "design/DesignTokens.h"

#include <QColor>

namespace parlane {

namespace {

// A tab is a control character in Unicode, not a space separator, hence its own test. Line breaks
// are neither, so they are not trimmed.
bool isFilterBlank(QChar character) {
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

} // namespace

ConstellationListModel::ConstellationListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void ConstellationListModel::setGraph(const QList<Constellation::Node>& nodes,
                                      const QHash<QString, QSet<QString>>& neighbours) {
    // Nodes and rows change within one reset, because old indexes would point at wrong or absent
    // nodes in the new list. The current filter carries over to the new graph.
    beginResetModel();
    m_nodes = nodes;
    m_neighbours = neighbours;
    m_rows = filtered(m_nodes, m_filter);
    endResetModel();
}

void ConstellationListModel::setFilter(const QString& filter) {
    // Compared before m_filter is overwritten. Going from "voy" to "voy " stores the new text but
    // skips the reset, which would make views drop their selection.
    const bool sameRows = trimmedFilter(filter) == trimmedFilter(m_filter);
    m_filter = filter;
    if (sameRows) {
        return;
    }
    beginResetModel();
    m_rows = filtered(m_nodes, m_filter);
    endResetModel();
}

int ConstellationListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConstellationListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) {
        return {};
    }
    const Constellation::Node& node = m_nodes.at(m_rows.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return ConstellationCard::displayTitle(node);
    case Qt::AccessibleTextRole:
        return accessibleLabel(node, linkCount(node.id));
    case IdRole:
        return node.id;
    case CaptionRole:
        return caption(node, linkCount(node.id));
    case ProjectColorRole:
        // A colour string that cannot be read gives no value here, while ProjectTintedRole still
        // answers true for it.
        if (const std::optional<QColor> color = colorFromHex(node.projectColor)) {
            return *color;
        }
        return {};
    case ProjectTintedRole:
        return node.projectColor.has_value();
    default:
        return {};
    }
}

// Empty both for an unknown id and for a conversation the filter hides.
std::optional<int> ConstellationListModel::rowOf(const QString& id) const {
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_nodes.at(m_rows.at(row)).id == id) {
            return row;
        }
    }
    return std::nullopt;
}

QString ConstellationListModel::idAt(int row) const {
    return row >= 0 && row < m_rows.size() ? m_nodes.at(m_rows.at(row)).id : QString();
}

// Counts distinct linked conversations, since the neighbours are a set; an id without an entry has
// 0.
qint64 ConstellationListModel::linkCount(const QString& id) const {
    const auto found = m_neighbours.constFind(id);
    return found == m_neighbours.cend() ? 0 : found->size();
}

// For two spaces, "voy", a space and a tab, start stops at 2 and end at 5, so sliced(2, 3) gives
// "voy". With blanks only, start reaches end and the result is empty.
QString ConstellationListModel::trimmedFilter(const QString& filter) {
    qsizetype start = 0;
    qsizetype end = filter.size();
    while (start < end && isFilterBlank(filter.at(start))) {
        ++start;
    }
    while (end > start && isFilterBlank(filter.at(end - 1))) {
        --end;
    }
    return filter.sliced(start, end - start);
}

QList<qsizetype> ConstellationListModel::filtered(const QList<Constellation::Node>& nodes,
                                                  const QString& filter) {
    const QString wanted = trimmedFilter(filter);
    QList<qsizetype> kept;
    kept.reserve(nodes.size());
    for (qsizetype index = 0; index < nodes.size(); ++index) {
        const Constellation::Node& node = nodes.at(index);
        // The stored title, not the displayed one: "Sans titre" finds nothing.
        if (wanted.isEmpty() || node.title.contains(wanted, Qt::CaseInsensitive) ||
            node.projectName.value_or(QString()).contains(wanted, Qt::CaseInsensitive)) {
            kept.append(index);
        }
    }
    return kept;
}

QString ConstellationListModel::caption(const Constellation::Node& node, qint64 links) {
    QString text = QString::number(node.messages) + QStringLiteral(" msg · ") + QString::number(links) +
                   QStringLiteral(" lien");
    // French keeps the singular for 0 as well as 1: "0 lien", "1 lien", "2 liens".
    if (links >= 2) {
        text += u's';
    }
    if (node.projectName) {
        text += QStringLiteral(" · ") + *node.projectName;
    }
    return text;
}

QString ConstellationListModel::accessibleLabel(const Constellation::Node& node, qint64 links) {
    QString text = ConstellationCard::displayTitle(node) + QStringLiteral(", ") +
                   QString::number(node.messages) + QStringLiteral(" messages, ") + QString::number(links) +
                   QStringLiteral(" liens");
    if (node.projectName) {
        text += QStringLiteral(", projet ") + *node.projectName;
    }
    return text;
}

} // namespace parlane
