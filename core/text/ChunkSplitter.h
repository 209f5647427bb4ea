#pragma once
// Cuts a text (line ends already normalised to LF) into chunks at blank lines that lie outside fenced
// code and outside display math. The split can resume at the start of any chunk found earlier, given
// the display-math state there: a growing text is re-split from its last chunk only.
#include <QList>
#include <QString>
#include <QStringView>

namespace parlane {

struct ChunkPiece {
    QString text;
    qsizetype offset = 0;    // where the chunk starts in the text, in code units
    bool mathBefore = false; // inside display math before the chunk's first line
};

class ChunkSplitter {
public:
    ChunkSplitter() = delete;

    // The chunks of `text` from the line starting at code unit `from`, with display math open or not.
    static QList<ChunkPiece> split(QStringView text, qsizetype from = 0, bool mathBefore = false);
};

} // namespace parlane
