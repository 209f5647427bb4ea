/*
 * Makes a downloaded file from an answer's body and headers, taking the name from
 * Content-Disposition and the type from Content-Type. A name found in either form passes through
 * sanitizedFileName; without a usable one it stays absent.
 */
#include "api/DownloadedFile.h"

#include "api/FileValidator.h"

#include <QRegularExpression>

namespace parlane {

namespace {

// Strict percent-decoding as UTF-8: a malformed escape or invalid UTF-8 gives absent.
std::optional<QString> percentDecoded(const QString& text) {
    const QByteArray raw = text.toUtf8();
    QByteArray decoded;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            decoded += raw[i];
            continue;
        }
        bool ok = false;
        // Both digits must be there: in "a%4" the bound fails, ok stays false and the whole text
        // is refused.
        const int value = i + 2 < raw.size() ? raw.mid(i + 1, 2).toInt(&ok, 16) : 0;
        // toInt also accepts a sign, so "%+4" would pass without the digit checks. !ok comes first
        // and keeps both indexes in range.
        if (!ok || !std::isxdigit(static_cast<unsigned char>(raw[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            return std::nullopt;
        }
        decoded += char(value);
        i += 2;
    }
    // Checked once all bytes are in, as one character can span several escapes: "%C3%A9" is é.
    if (!FileValidator::isValidUTF8(decoded)) {
        return std::nullopt;
    }
    return QString::fromUtf8(decoded);
}

} // namespace

std::optional<QString> DownloadedFile::filenameFromDisposition(const std::optional<QString>& header) {
    if (!header) {
        return std::nullopt;
    }
    static const QRegularExpression extended(QStringLiteral("filename\\*=UTF-8''([^;]+)"));
    static const QRegularExpression plain(QStringLiteral("filename=\"([^\"]+)\""));
    // The encoded form wins; if it doesn't decode, the quoted one is still tried.
    if (const QRegularExpressionMatch match = extended.match(*header); match.hasMatch()) {
        if (std::optional<QString> name = percentDecoded(match.captured(1))) {
            return FileValidator::sanitizedFileName(*name);
        }
    }
    if (const QRegularExpressionMatch match = plain.match(*header); match.hasMatch()) {
        return FileValidator::sanitizedFileName(match.captured(1));
    }
    return std::nullopt;
}

DownloadedFile DownloadedFile::fromAnswer(const QByteArray& body, const HTTPResponse& response) {
    // Parameters are dropped: "text/html; charset=utf-8" gives "text/html".
    QString mime = response.contentType().value_or(QString()).section(u';', 0, 0);
    if (mime.isEmpty()) {
        mime = QStringLiteral("application/octet-stream");
    }
    return DownloadedFile{
        body, filenameFromDisposition(response.header(QStringLiteral("content-disposition"))), mime};
}

} // namespace parlane
