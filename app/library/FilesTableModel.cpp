/*
 * Serves the file list to the table view and turns each new list into row removals, moves,
 * insertions and one span of changes rather than a reset, so the view can keep its selection and
 * scroll position. setFiles is the one method that alters the list; the others read from it. Cell
 * texts are made on demand, the origin through the callback given at construction. refreshActions
 * covers state kept outside the rows, which a comparison of files would not notice.
 */
#include "library/FilesTableModel.h"

#include "design/LocaleFormat.h"
#include "library/FilesTexts.h"
#include "models/Format.h"

#include <QDateTime>
#include <QSet>

namespace parlane {

FilesTableModel::FilesTableModel(OriginText origin, QObject* parent)
    : QAbstractTableModel(parent)
    , m_origin(std::move(origin)) {}

int FilesTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_files.size());
}

int FilesTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnTotal;
}

// An unknown id gives -1; a repeated id gives its first row.
int FilesTableModel::rowOf(const QString& id) const {
    for (int row = 0; row < m_files.size(); ++row) {
        if (m_files[row].id == id) {
            return row;
        }
    }
    return -1;
}

// Each change of m_files sits between its begin and end calls, with row numbers counted at that
// moment. The view follows its rows through these calls, so a change outside them would leave its
// indexes wrong.
void FilesTableModel::setFiles(const QList<Attachment>& files) {
    // 1. Rows whose id left the list go, last first (contiguous runs in one step).
    QSet<QString> incoming;
    incoming.reserve(files.size());
    for (const Attachment& file : files) {
        incoming.insert(file.id);
    }
    for (int row = int(m_files.size()) - 1; row >= 0;) {
        if (incoming.contains(m_files[row].id)) {
            --row;
            continue;
        }
        // The run grows upward. With rows a, b, c, d and a new list a, d, the scan stops at c,
        // extends to b, removes rows 1 to 2 and goes on at row 0. Working from the end leaves the
        // smaller row numbers valid.
        int first = row;
        while (first > 0 && !incoming.contains(m_files[first - 1].id)) {
            --first;
        }
        beginRemoveRows({}, first, row);
        m_files.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    // 2. Walk the new order: keep, change in place, move up a row from further down, or insert. Rows
    // changed in place are announced once, as one span, at the end (a poll changes many rows a little);
    // later steps only touch rows below the current one, so the span's rows stay where they are.
    int firstChanged = -1;
    int lastChanged = -1;
    // Changes in rows 2 and 5 give the span 2 to 5, so the unchanged rows between them are
    // announced too.
    const auto changed = [&](int row) {
        firstChanged = firstChanged < 0 ? row : std::min(firstChanged, row);
        lastChanged = std::max(lastChanged, row);
    };
    for (int row = 0; row < files.size(); ++row) {
        const Attachment& wanted = files[row];
        if (row < m_files.size() && m_files[row].id == wanted.id) {
            if (!(m_files[row] == wanted)) {
                m_files[row] = wanted;
                changed(row);
            }
            continue;
        }
        int from = -1;
        for (int later = row + 1; later < m_files.size(); ++later) {
            if (m_files[later].id == wanted.id) {
                from = later;
                break;
            }
        }
        if (from >= 0) {
            // The row always moves up, so both calls take the same target: going from 4 to 1
            // pushes rows 1 to 3 down by one.
            beginMoveRows({}, from, from, {}, row);
            m_files.move(from, row);
            endMoveRows();
            if (!(m_files[row] == wanted)) {
                m_files[row] = wanted;
                changed(row);
            }
        } else {
            beginInsertRows({}, row, row);
            m_files.insert(row, wanted);
            endInsertRows();
        }
    }
    // 3. A server that repeats an id leaves extra rows at the end.
    if (m_files.size() > files.size()) {
        // With old rows a, a and a new list of just a, step 1 keeps both because it looks only at
        // ids; step 2 matches the first, and the second is cut here.
        beginRemoveRows({}, int(files.size()), int(m_files.size()) - 1);
        m_files.resize(files.size());
        endRemoveRows();
        lastChanged = std::min(lastChanged, int(m_files.size()) - 1);
    }
    if (firstChanged >= 0 && firstChanged <= lastChanged) {
        emit dataChanged(index(firstChanged, 0), index(lastChanged, columnTotal - 1));
    }
}

void FilesTableModel::refreshActions() {
    if (!m_files.isEmpty()) {
        emit dataChanged(index(0, Column::actions), index(int(m_files.size()) - 1, Column::actions));
    }
}

QString FilesTableModel::text(const Attachment& file, int column) const {
    switch (column) {
    case Column::name:
        return file.filename;
    case Column::type:
        return FilesTexts::kindLabel(file);
    case Column::size:
        return Format::bytes(file.sizeBytes);
    case Column::pages:
        return file.pageCount ? QString::number(*file.pageCount) : QStringLiteral("—");
    case Column::indexing: {
        QString text = FilesTexts::indexBadge(file).text;
        if (file.indexError && !file.indexError->isEmpty()) {
            text += QStringLiteral(" — ") + *file.indexError;
        }
        return text;
    }
    case Column::origin:
        return m_origin ? m_origin(file) : QString();
    case Column::date:
        // The age is worked out from the clock at each call, so it advances only when the view
        // asks again.
        return file.createdAt ? Format::relative(*file.createdAt, QDateTime::currentDateTimeUtc())
                              : QStringLiteral("—");
    default:
        return {};
    }
}

QVariant FilesTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_files.size()) {
        return {};
    }
    const Attachment& file = m_files[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(file, index.column());
    case Qt::ToolTipRole:
        if (index.column() == Column::name || index.column() == Column::origin) {
            // Qt renders a tooltip that looks like HTML as rich text, so a tag inside a file or
            // project name is escaped to show as written.
            return text(file, index.column()).toHtmlEscaped();
        }
        if (index.column() == Column::indexing && file.indexError && !file.indexError->isEmpty()) {
            return file.indexError->toHtmlEscaped();
        }
        if (index.column() == Column::date && file.createdAt) {
            return formatLongDateTime(*file.createdAt);
        }
        return {};
    case idRole:
        return file.id;
    default:
        return {};
    }
}

QVariant FilesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    // Titles are found by column number, so their order must match the columns; a section outside
    // the list gives an empty value.
    static const QStringList titles = {QStringLiteral("Nom"),        QStringLiteral("Type"),
                                       QStringLiteral("Taille"),     QStringLiteral("Pages"),
                                       QStringLiteral("Indexation"), QStringLiteral("Origine"),
                                       QStringLiteral("Date"),       QStringLiteral("Actions")};
    return section >= 0 && section < titles.size() ? QVariant(titles[section]) : QVariant();
}

} // namespace parlane
