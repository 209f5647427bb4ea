#pragma once
// UploadSource: what the owner gives to attach: a local file (picked, dropped, pasted as a URL or
// opened with the application) or bytes pasted under a file name.
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace parlane {

struct UploadSource {
    QUrl file;        // a local file, or empty for pasted bytes
    QByteArray data;  // pasted bytes
    QString fileName; // the pasted bytes' name ("image-collee.png")

    static UploadSource fromFile(const QUrl& file) { return {file, {}, {}}; }
    static UploadSource fromData(const QByteArray& data, const QString& fileName) {
        return {{}, data, fileName};
    }
    bool isFile() const { return !file.isEmpty(); }
};

} // namespace parlane
