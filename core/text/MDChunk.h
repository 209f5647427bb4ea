#pragma once
// One blank-line-separated piece of a streamed answer: its position among the text's chunks, its
// Markdown source and the blocks parsed from it.
#include "text/MDBlock.h"

#include <QList>
#include <QString>

namespace parlane {

struct MDChunk {
    int id = 0;
    QString source;
    QList<MDBlock> blocks;

    bool operator==(const MDChunk&) const = default;
};

size_t qHash(const MDChunk& value, size_t seed = 0);

} // namespace parlane
