#pragma once
// Paints a project row: the colour dot, the name on one line, the description (when not empty) on
// at most two lines, and the counts line with even digits.
#include <QStyledItemDelegate>

namespace parlane {

class ProjectRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace parlane
