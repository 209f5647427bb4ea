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

    // Case-insensitive lookup.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // Replaces any header of the same name (case-insensitive).
    void setHeader(const QByteArray& name, const QByteArray& value);
};

} // namespace parlane
