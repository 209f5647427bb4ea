/*
 * Sorts a drop into files and text in one pass over its URLs. Local files go out at once through
 * addFiles, while other valid links are held back until the dropped text has been examined. Then
 * either that text or the held links are inserted, not both.
 */
#include "chat/LoadDroppedFileURLs.h"

#include <QMimeData>
#include <QSet>
#include <QStringList>

namespace parlane {

namespace {

// Whether every non-blank line of `text` is one of `urls` written out, as a URL or as a path.
bool writesOutOnly(const QString& text, const QList<QUrl>& urls) {
    // Sources write the same URL differently, so its readable form, its percent-encoded form and,
    // for a file, its plain path are all accepted.
    QSet<QString> forms;
    for (const QUrl& url : urls) {
        forms.insert(url.toString());
        forms.insert(url.toString(QUrl::FullyEncoded));
        if (url.isLocalFile()) {
            forms.insert(url.toLocalFile());
        }
    }
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const QString written = line.trimmed();
        if (!written.isEmpty() && !forms.contains(written)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool loadDroppedFileURLs(const QMimeData& data, const std::function<void(const QList<QUrl>&)>& addFiles,
                         const std::function<void(const QString&)>& insertText) {
    bool taken = false;
    const QList<QUrl> urls = data.urls();
    QStringList links;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            addFiles({url});
            taken = true;
        } else if (url.isValid() && !url.isEmpty()) {
            links.append(url.toString());
        }
    }
    const QString text = data.hasText() ? data.text() : QString();
    // With no URLs the text stands by itself. Dropping /tmp/a.txt along with the text "/tmp/a.txt"
    // adds the file and inserts nothing; one extra line such as "see this" makes the whole text go
    // in.
    if (!text.isEmpty() && (urls.isEmpty() || !writesOutOnly(text, urls))) {
        insertText(text);
        taken = true;
    } else if (!links.isEmpty()) {
        insertText(links.join(u'\n'));
        taken = true;
    }
    return taken;
}

} // namespace parlane
