#pragma once
// What a drop onto a chat brings in: each local file is handed over on its own (one call per file),
// and a dropped text once. A text that only writes out the dropped URLs (file managers add the paths,
// browsers the link) is not a text of its own; links to anything but local files are text.
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QMimeData;

namespace parlane {

// Returns true when anything was taken. Used by the composer's text field and by every drop target of
// the chat, with the chat's adding of files and inserting of text.
bool loadDroppedFileURLs(const QMimeData& data, const std::function<void(const QList<QUrl>&)>& addFiles,
                         const std::function<void(const QString&)>& insertText);

} // namespace parlane
