#include "rendering/KeptGlyphs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace parlane {

namespace {

void keepBetween(QTextDocument* document, int from, int to) {
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        block.layout()->setCacheEnabled(true);
    }
}

} // namespace

void keepShapedGlyphs(QTextDocument* document) {
    keepBetween(document, 0, document->characterCount());
    // Announced before the layout hears of the change, so new blocks keep their first shaping.
    QObject::connect(document, &QTextDocument::contentsChange, document,
                     [document](int from, int, int added) { keepBetween(document, from, from + added); });
}

} // namespace parlane
