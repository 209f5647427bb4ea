#pragma once
// Paints the explorer's rows from ExplorerRow and hit-tests their toggles: the model cell (mark,
// name, route badge, tags, status, hidden eye), the capability glyphs, the context and the two
// prices in figures of equal width, and the three toggles of the actions column; the background
// follows the comparison and the pointer, the whole row dims for hidden or unavailable models. The
// last row is the footnote, whose bottom space leaves room for the comparison tray.
#include "catalog/ExplorerRow.h"

#include <QStyledItemDelegate>

#include <array>

namespace parlane {

class ExplorerRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;
    static constexpr int toggleSide = 24;
    static constexpr int toggleSpacing = 2;
    static constexpr int footnoteTop = 14;
    static constexpr int footnoteInset = 24;

    using QStyledItemDelegate::QStyledItemDelegate;

    // 84 while the comparison tray shows, 20 otherwise.
    int footnoteBottom() const { return m_footnoteBottom; }
    void setFootnoteBottom(int bottom);
    // The footnote's height in a list `width` wide.
    int footnoteHeight(int width) const;

    // The toggles' frames in a row's frame: comparison, dock, favourite.
    static std::array<QRectF, 3> toggleRects(const QRectF& row);

    // What the model cell of a row in `rowFrame` shows: the name as drawn (cut with "…" when it does
    // not fit) and whether the status element has room (it gives way before the name gets too short).
    struct ModelCellText {
        QString name;
        bool statusShown = false;
    };
    static ModelCellText modelCellText(const ExplorerRow& row, const QRectF& rowFrame);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    // A click on a row's data (its open button).
    void rowClicked(const QModelIndex& index);
    // A visible, enabled toggle was clicked.
    void toggleClicked(const QModelIndex& index, parlane::RowToggle::Kind kind);
    // The footnote's height changes with the bottom space: the view lays the rows out again.
    void footnoteResized();

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void paintRow(QPainter& painter, const QStyleOptionViewItem& option, const ExplorerRow& row) const;
    void paintFootnote(QPainter& painter, const QRectF& rect) const;

    int m_footnoteBottom = 20;
};

} // namespace parlane
