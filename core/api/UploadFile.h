#pragma once
// UploadFile: one file handed to the attachment upload, after it passed the upload validation.
#include <QByteArray>
#include <QString>

namespace parlane {

struct UploadFile {
    QString filename; // as the owner sees it; made safe when the form is built
    QString mime;
    QByteArray data;

    bool operator==(const UploadFile&) const = default;
};

} // namespace parlane
