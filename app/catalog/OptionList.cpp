/*
 * Creates one OptionRow per spec, in the given order, and stacks them in a vertical layout that
 * sets the height.
 */
#include "catalog/OptionList.h"

#include <QVBoxLayout>

namespace parlane {

OptionList::OptionList(int width, const QList<OptionRow::Spec>& rows, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(rowSpacing);
    for (const OptionRow::Spec& spec : rows) {
        auto* row = new OptionRow(spec, this);
        // Both insets come off: a width of 220 leaves 208. The row's sizeHint wraps its subtitle
        // at this width.
        row->setFixedWidth(width - 2 * inset);
        m_rows.append(row);
        layout->addWidget(row);
    }
}

} // namespace parlane
