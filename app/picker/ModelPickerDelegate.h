#pragma once
// Paints the picker's rows: group headers (title in capitals and an optional note) and model rows
// (maker mark, name with route badge, default and favourite marks, price line with the catalogue
// notice, capability glyphs, check mark). The list view asks only for the rows it shows, so a long
// catalogue costs nothing until scrolled to.
#include <QStyledItemDelegate>

namespace parlane {

class ModelPickerDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The list's side padding and the gap below each row.
    static constexpr int listPadding = 6;
    static constexpr int rowSpacing = 1;
    static constexpr int modelRowHeight = 40;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static int headerHeight();

private:
    void paintHeader(QPainter& painter, const QRectF& rect, const QModelIndex& index) const;
    void paintModel(QPainter& painter, const QRectF& rect, const QModelIndex& index) const;
};

} // namespace parlane
