/*
 * Hands the chunk's blocks to the block list and keeps the chunk's source text beside them.
 */
#include "chat/ChunkView.h"

namespace parlane {

ChunkView::ChunkView(const MDChunk& chunk, const BlockContext& context, QWidget* parent)
    : BlockList(chunk.blocks, 10, context, parent)
    , m_source(chunk.source) {
    setObjectName(QStringLiteral("markdown-chunk"));
}

} // namespace parlane
