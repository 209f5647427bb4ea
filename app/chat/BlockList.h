#pragma once
// Blocks stacked vertically, leading-aligned, a fixed spacing apart: the body of a chunk, a quote or
// a list item. Main thread only.
#include "chat/BlockContext.h"
#include "text/MDBlock.h"

#include <QList>
#include <QWidget>

namespace parlane {

class BlockList : public QWidget {
    Q_OBJECT

public:
    BlockList(const QList<MDBlock>& blocks, int spacing, const BlockContext& context,
              QWidget* parent = nullptr);
};

} // namespace parlane
