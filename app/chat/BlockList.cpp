/*
 * Stacks a widget for each block it is given, built by BlockView::make, which comes back here for
 * the blocks inside quotes and list items.
 */
#include "chat/BlockList.h"

#include "chat/BlockView.h"

#include <QVBoxLayout>

namespace parlane {

BlockList::BlockList(const QList<MDBlock>& blocks, int spacing, const BlockContext& context, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (const MDBlock& block : blocks) {
        layout->addWidget(BlockView::make(block, context, this));
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

} // namespace parlane
