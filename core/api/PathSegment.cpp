/*
 * Percent-encodes text for URLs and refuses the ids that encoding would leave empty or as a dot
 * segment.
 */
#include "api/PathSegment.h"

#include <QUrl>

namespace parlane::PathSegment {

Result<QString, APIError> encode(const QString& id) {
    if (id.isEmpty() || id == u"." || id == u"..") {
        return APIError::invalidRequest(QStringLiteral("Identifiant invalide."));
    }
    // The encoded bytes are pure ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(encodeComponent(id));
}

QByteArray encodeComponent(const QString& text) {
    // toPercentEncoding keeps exactly ALPHA, DIGIT, "-", ".", "_" and "~".
    return QUrl::toPercentEncoding(text);
}

} // namespace parlane::PathSegment
