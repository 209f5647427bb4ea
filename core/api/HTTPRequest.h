#pragma once
// HTTPRequest: one finished request as the API client builds it and a transport sends it unchanged.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

namespace parlane {

struct HTTPRequest {
    QByteArray method = QByteArrayLiteral("GET");
    // Built from already-encoded text; send url.toEncoded() as it stands.
    QUrl url;
    // In the order they were set; names as written.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The longest wait for more data, in milliseconds.
    int timeoutMs = 60'000;
    // The largest answer body taken whole (send, upload); past it the exchange fails and the
    // connection is dropped, so a broken or hostile server cannot grow memory without bound.
    // Streams are read chunk by chunk and do not use it.
    qint64 maxBodyBytes = defaultMaxBodyBytes;

    static constexpr qint64 defaultMaxBodyBytes = 64LL * 1024 * 1024;

    // Case-insensitive lookup.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // Replaces any header of the same name (case-insensitive).
    void setHeader(const QByteArray& name, const QByteArray& value);
};

} // namespace parlane
