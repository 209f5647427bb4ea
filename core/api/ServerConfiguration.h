#pragma once
// ServerConfiguration: the one server the client talks to, reduced to the three forms of its address
// the rest of the client needs (base URL for requests, Origin header, host keying the stored cookie).
#include <QString>
#include <QUrl>

#include <optional>

namespace parlane {

class ServerConfiguration {
public:
    // Accepts "https" to any host and "http" only to "localhost" or "127.0.0.1"; user, password,
    // path, query and fragment are dropped. Absent for anything else.
    static std::optional<ServerConfiguration> fromUrl(const QUrl& url);
    static std::optional<ServerConfiguration> fromText(const QString& text);

    // The address used at launch: the environment variable PARLANE_SERVER_URL when it is set and
    // acceptable, else the address fixed at build time. Read once per process.
    static const ServerConfiguration& defaultConfiguration();
    // The address fixed at build time (the CMake cache variable PARLANE_DEFAULT_SERVER_URL).
    static QString builtInAddress();
    // The rule behind defaultConfiguration(), without the process-wide cache.
    static ServerConfiguration resolve(const QString& environmentValue, const QString& builtInValue);

    // Scheme, host and a non-default port, without path or trailing slash.
    const QUrl& baseURL() const { return m_baseURL; }
    // The same address as text: the value of the "Origin" header.
    const QString& origin() const { return m_origin; }
    // The lower-case host name without port.
    const QString& host() const { return m_host; }
    // What keys this server's local data (the stored session cookie, the cache file): the host, and
    // "-" + port when the address names a non-default port, so two servers on one host never share.
    QString storageKey() const { return storageKey(m_baseURL); }
    // The same key for any address: its host, and "-" + port when the port is not its scheme's default.
    static QString storageKey(const QUrl& address);
    bool isSecure() const { return m_baseURL.scheme() == u"https"; }

    bool operator==(const ServerConfiguration&) const = default;

private:
    ServerConfiguration() = default;

    QUrl m_baseURL;
    QString m_origin;
    QString m_host;
};

} // namespace parlane
