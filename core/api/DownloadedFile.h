#pragma once
// DownloadedFile: a file fetched with the name and media type the server announced.
#include "api/HTTPResponse.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryFile;

namespace parlane {

struct DownloadedFile {
    // The body, unless it went to a file (APIClient::downloadToFile): then empty, and `path` names it.
    QByteArray data;
    // From "content-disposition", made safe for the file system; absent when no file is named.
    std::optional<QString> filename;
    // "content-type" without its parameters; "application/octet-stream" when missing or empty.
    QString mime;
    // The file holding the body, for a download written straight to disk.
    std::optional<QString> path;
    // For a download spooled to a temporary file (api/SpooledDownload): that file, which `path`
    // names and which is removed once the last copy of this result is gone.
    std::shared_ptr<const QTemporaryFile> spool;

    // The file name of a content-disposition header: the extended UTF-8 form wins over a quoted
    // plain one; an unquoted plain name is not recognised.
    static std::optional<QString> filenameFromDisposition(const std::optional<QString>& header);
    static DownloadedFile fromAnswer(const QByteArray& body, const HTTPResponse& response);

    bool operator==(const DownloadedFile&) const = default;
};

} // namespace parlane
