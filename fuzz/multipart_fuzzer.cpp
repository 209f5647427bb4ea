// Field and file names from outside into a multipart form: a name that could forge a header or a
// part is refused, and an accepted part adds exactly one part with one header block.
#include "FuzzSupport.h"

#include "api/MultipartForm.h"

#include <QList>

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Three texts separated by NUL bytes: the field name, the file name and a value.
    const QList<QByteArray> pieces =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const QString name = QString::fromUtf8(pieces.value(0));
    const QString filename = QString::fromUtf8(pieces.value(1));
    const QByteArray value = pieces.value(2);
    const QString boundary = QStringLiteral("parlane-FUZZ-4F1E");
    if (QByteArrayView(data ? reinterpret_cast<const char*>(data) : "", qsizetype(size))
            .contains("FUZZ-4F1E")) {
        return 0;
    }
    MultipartForm form(boundary);
    int parts = 0;
    if (form.appendField(name, QString::fromUtf8(value)).ok()) {
        ++parts;
        require(!name.contains(u'\r') && !name.contains(u'\n') && !name.contains(u'"'));
    }
    if (form.appendFile(name, filename, QStringLiteral("text/plain"), value).ok()) {
        ++parts;
    }
    const QByteArray body = form.finalizedBody();
    const QByteArray delimiter = "--" + boundary.toUtf8();
    require(body.count(delimiter) == parts + 1);
    require(body.endsWith(delimiter + "--\r\n"));
    // Every part has its header block (two lines for a field, three for a file) and nothing forged.
    qsizetype position = 0;
    for (int part = 0; part < parts; ++part) {
        position = body.indexOf(delimiter + "\r\n", position);
        require(position >= 0);
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        require(headersEnd > position);
        const QByteArray headers = body.mid(position, headersEnd - position);
        require(headers.count("\r\n") <= 2);
        require(headers.count("Content-Disposition:") == 1);
        position = headersEnd;
    }
    return 0;
}
