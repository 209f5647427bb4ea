#include "text/OneLinePreview.h"

#include <QStringList>

namespace parlane {

namespace {

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Only tabs and space separators: QString::trimmed would also take line breaks and other controls.
bool isTrimmedBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString oneLinePreview(const QString& text) {
    // A CR LF pair leaves an empty piece between its two halves, dropped like any blank line.
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text.at(i))) {
            if (i > start) {
                pieces.append(text.mid(start, i - start));
            }
            start = i + 1;
        }
    }
    QString line = pieces.join(u' ');
    line.remove(QStringLiteral("**"));
    line.remove(QStringLiteral("__"));
    line.remove(u'`');

    qsizetype first = 0;
    qsizetype end = line.size();
    while (first < end && isTrimmedBlank(line.at(first))) {
        ++first;
    }
    while (end > first && isTrimmedBlank(line.at(end - 1))) {
        --end;
    }
    return line.mid(first, end - first);
}

} // namespace parlane
