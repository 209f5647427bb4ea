#pragma once
// HTTPResponse: the status and headers of an answer. Header names are lower-case, fixed once when
// the value is built, so lookups never depend on how the server wrote them.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace parlane {

class HTTPResponse {
public:
    HTTPResponse() = default;
    // Names in any case; when two names differ only by case, the first one met wins.
    HTTPResponse(qint64 status, const QList<QPair<QString, QString>>& headers,
                 std::optional<QUrl> url = std::nullopt);

    qint64 status() const { return m_status; }
    const QMap<QString, QString>& headers() const { return m_headers; }
    const std::optional<QUrl>& url() const { return m_url; }
    bool isSuccess() const { return m_status >= 200 && m_status <= 299; }

    // Case-insensitive lookup.
    std::optional<QString> header(const QString& name) const;
    std::optional<QString> contentType() const { return header(QStringLiteral("content-type")); }
    // The content type contains "application/json" (case-sensitive); false without one.
    bool isJSON() const;

    bool operator==(const HTTPResponse&) const = default;

private:
    qint64 m_status = 0;
    QMap<QString, QString> m_headers;
    std::optional<QUrl> m_url;
};

} // namespace parlane
