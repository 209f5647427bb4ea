#pragma once
// FilesTableModel: the files screen's rows, one per file in the server's order, identified by id. A
// new list is applied by difference (rows removed, moved, inserted or changed in place), never by a
// reset, so polling keeps the selection, the current row and the scroll position. The cells are
// painted by FilesRowDelegate; the display role gives each column's plain text for accessibility and
// tests. Main thread only.
#include "models/Attachment.h"

#include <QAbstractTableModel>

namespace parlane {

class FilesTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { name, type, size, pages, indexing, origin, date, actions };
    static constexpr int columnTotal = actions + 1;
    static constexpr int idRole = Qt::UserRole + 1;

    // `origin` gives a row's "Origine" text (it reads the catalogue's project names).
    using OriginText = std::function<QString(const Attachment&)>;
    explicit FilesTableModel(OriginText origin, QObject* parent = nullptr);

    void setFiles(const QList<Attachment>& files);
    const QList<Attachment>& files() const { return m_files; }
    const Attachment& file(int row) const { return m_files.at(row); }
    int rowOf(const QString& id) const;
    // Repaints the actions cells (a file became busy or idle).
    void refreshActions();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of a cell as shown (no text for the actions).
    QString text(const Attachment& file, int column) const;

private:
    OriginText m_origin;
    QList<Attachment> m_files;
};

} // namespace parlane
