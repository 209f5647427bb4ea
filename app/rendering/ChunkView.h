#pragma once
// One chunk of an answer as the Markdown view shows it: its source, and where its blocks begin in the
// view's column (the widget, and the position in that text run's document when the chunk's blocks
// continue a run begun by an earlier chunk). A chunk is equal to another when their sources are: the
// view keeps it, and what it drew, as long as its source does not change.
#include "text/MDChunk.h"

#include <QObject>

namespace parlane {

class ChunkView : public QObject {
    Q_OBJECT

public:
    // `segment`: the index in the column of the first widget holding the chunk's blocks; `cutFrom`:
    // where they begin in that widget's document when they continue its text, else -1.
    ChunkView(const QString& source, qsizetype segment, int cutFrom, QObject* parent = nullptr);

    const QString& source() const { return m_source; }
    // Takes another copy of the same source (the parser's, shared with its later splits).
    void setSource(const QString& source) { m_source = source; }
    qsizetype segment() const { return m_segment; }
    int cutFrom() const { return m_cutFrom; }

private:
    QString m_source;
    qsizetype m_segment;
    int m_cutFrom;
};

} // namespace parlane
