/*
 * Stores an answer's headers under lower-case names when it is built, then lower-cases each name
 * asked for, so both sides of a lookup agree.
 */
#include "api/HTTPResponse.h"

namespace parlane {

HTTPResponse::HTTPResponse(qint64 status, const QList<QPair<QString, QString>>& headers,
                           std::optional<QUrl> url)
    : m_status(status)
    , m_url(std::move(url)) {
    for (const auto& [name, value] : headers) {
        const QString lowered = name.toLower();
        // QMap::insert would replace an earlier value, so this test keeps the first: "ETag: a"
        // then "etag: b" leaves "a".
        if (!m_headers.contains(lowered)) {
            m_headers.insert(lowered, value);
        }
    }
}

std::optional<QString> HTTPResponse::header(const QString& name) const {
    const auto found = m_headers.constFind(name.toLower());
    return found == m_headers.cend() ? std::nullopt : std::optional<QString>(*found);
}

bool HTTPResponse::isJSON() const {
    const std::optional<QString> type = contentType();
    return type && type->contains(QLatin1String("application/json"));
}

} // namespace parlane
