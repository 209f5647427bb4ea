#pragma once
// The blocks of one chunk of an answer, 10 px apart. A chunk view is equal to another when their
// sources are: the Markdown view keeps it as long as its chunk's source does not change.
#include "chat/BlockList.h"
#include "text/MDChunk.h"

namespace parlane {

class ChunkView : public BlockList {
    Q_OBJECT

public:
    ChunkView(const MDChunk& chunk, const BlockContext& context, QWidget* parent = nullptr);

    const QString& source() const { return m_source; }

private:
    QString m_source;
};

} // namespace parlane
