/*
 * Builds an upload body by appending each part, complete with its delimiter and headers, to one
 * byte array. The closing delimiter is added only to the copy that finalizedBody() returns, so
 * parts can still be appended afterwards. The content type must come from the same form as the
 * body, since both carry its boundary.
 */
#include "api/MultipartForm.h"

#include <QUuid>

namespace parlane {

namespace {

bool isHeaderSafe(const QString& text) {
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(u'"');
}

Error unsafe(const QString& what) {
    return Error{QStringLiteral("Multipart ") + what +
                 QStringLiteral(" holds a line break or a double quote")};
}

} // namespace

MultipartForm::MultipartForm(QString boundary)
    : m_boundary(std::move(boundary)) {}

QString MultipartForm::makeBoundary() {
    return QStringLiteral("parlane-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

Status MultipartForm::appendFile(const QString& name, const QString& filename, const QString& mime,
                                 const QByteArray& data) {
    // Both checks come before the first append, so a refusal leaves no half-written part in the
    // body.
    if (!isHeaderSafe(name)) {
        return unsafe(QStringLiteral("field name"));
    }
    if (!isHeaderSafe(mime)) {
        return unsafe(QStringLiteral("media type"));
    }
    QString cleaned = filename;
    // Each character is replaced on its own, so a CR LF pair becomes two spaces.
    cleaned.replace(u'"', u'\'').replace(u'\r', u' ').replace(u'\n', u' ');
    m_body += "--" + m_boundary.toUtf8() + "\r\n";
    m_body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"; filename=\"" +
              cleaned.toUtf8() + "\"\r\n";
    m_body += "Content-Type: " + mime.toUtf8() + "\r\n\r\n";
    m_body += data;
    m_body += "\r\n";
    return {};
}

Status MultipartForm::appendField(const QString& name, const QString& value) {
    if (!isHeaderSafe(name)) {
        return unsafe(QStringLiteral("field name"));
    }
    // With boundary "B", name "a" and value "x" the part is --B, the disposition line, an empty
    // line, then x, each ended by CR LF. The value follows the headers, so it may hold quotes and
    // line breaks.
    m_body += "--" + m_boundary.toUtf8() + "\r\n";
    m_body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n";
    m_body += value.toUtf8();
    m_body += "\r\n";
    return {};
}

QByteArray MultipartForm::finalizedBody() const {
    return m_body + "--" + m_boundary.toUtf8() + "--\r\n";
}

QString MultipartForm::contentType() const {
    return QStringLiteral("multipart/form-data; boundary=") + m_boundary;
}

} // namespace parlane
