#pragma once
// Helpers for the Markdown view tests: parsing a snippet, finding built widgets and the formats of
// the runs of a built text.
#include "rendering/ListMarkerObject.h"
#include "text/MDBlock.h"
#include "text/MarkdownParser.h"

#include <QObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace parlane::test {

inline QList<MDInline> inlinesOf(const QString& markdown) {
    const QList<MDBlock> blocks = MarkdownParser::parse(markdown);
    return blocks.isEmpty() ? QList<MDInline>{} : blocks.first().inlines;
}

// The format of the first fragment of `document` whose text contains `needle`.
inline std::optional<QTextCharFormat> formatOf(const QTextDocument& document, const QString& needle) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(needle)) {
                return it.fragment().charFormat();
            }
        }
    }
    return std::nullopt;
}

// The list markers drawn inside `document`, in order, with their positions in it.
struct FoundMarker {
    ListMarker marker;
    int position;
};

inline QList<FoundMarker> markersOf(const QTextDocument& document) {
    QList<FoundMarker> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (const auto marker = ListMarkerObject::marker(fragment.charFormat())) {
                for (int offset = 0; offset < fragment.length(); ++offset) {
                    found.append({*marker, fragment.position() + offset});
                }
            }
        }
    }
    return found;
}

// Records the URLs the desktop is asked to open, in place of the desktop.
class FakeOpener : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace parlane::test
