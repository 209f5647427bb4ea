/*
 * Stores one chunk's source and starting place; of these, only the source can change later.
 */
#include "rendering/ChunkView.h"

namespace parlane {

ChunkView::ChunkView(const QString& source, qsizetype segment, int cutFrom, QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_segment(segment)
    , m_cutFrom(cutFrom) {
    setObjectName(QStringLiteral("markdown-chunk"));
}

} // namespace parlane
