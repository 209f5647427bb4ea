#pragma once
// FilesRowDelegate: paints the cells of the files table (the file's symbol and name cut in the
// middle, secondary texts, figures with tabular digits, the indexing pill with its error, and the
// actions cell) and takes the clicks on the actions cell's four controls in editorEvent. A busy file
// shows a spinner in place of its preview button and its other controls are disabled. Main thread only.
#include "library/FileRowActions.h"

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace parlane {

class FilesViewModel;

class FilesRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int buttonSide = 22;
    static constexpr int buttonSpacing = 2;
    static constexpr int actionsWidth = 118;
    static constexpr int rowHeight = 30;
    // The room left on each side of a cell's content.
    static constexpr int cellPadding = 6;

    FilesRowDelegate(const FilesViewModel& files, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The actions cell's controls are named by their tooltips ("Coup d'œil sur <nom>"…).
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    static QString actionLabel(int slot, const QString& fileName);

    // The control of the actions cell under `point` in a cell at `cell`, when it takes a click now.
    std::optional<FileAction> actionAt(const QRect& cell, const QPoint& point,
                                       const QModelIndex& index) const;
    // The rectangle of the control in slot 0–3 of a cell.
    static QRect slotRect(const QRect& cell, int slot);

signals:
    void actionRequested(FileAction action, const QString& id);

private:
    void paintName(QPainter& painter, const QRect& cell, const QModelIndex& index) const;
    void paintIndexing(QPainter& painter, const QRect& cell, const QModelIndex& index) const;
    void paintActions(QPainter& painter, const QRect& cell, const QModelIndex& index) const;

    const FilesViewModel& m_files;
};

} // namespace parlane
