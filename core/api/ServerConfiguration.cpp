/*
 * Checks a server address and reduces it to one normal form. Text passes through fromText to
 * fromUrl, which rebuilds the address from scheme, host and port alone; base URL and origin come
 * from that same text and so agree. resolve chooses between the environment's address and the
 * built-in one, and defaultConfiguration keeps its choice for the process.
 */
#include "api/ServerConfiguration.h"

#include <QtGlobal>

#ifndef PARLANE_DEFAULT_SERVER_URL
#define PARLANE_DEFAULT_SERVER_URL "http://127.0.0.1:8787"
#endif

namespace parlane {

std::optional<ServerConfiguration> ServerConfiguration::fromUrl(const QUrl& url) {
    if (!url.isValid()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (scheme.isEmpty() || host.isEmpty()) {
        return std::nullopt;
    }
    // Plain HTTP would carry the session cookie in the clear: only the local machine may use it.
    const bool local = host == u"localhost" || host == u"127.0.0.1";
    if (scheme != u"https" && !(scheme == u"http" && local)) {
        return std::nullopt;
    }
    // An IPv6 literal needs its brackets back in the textual origin.
    QString origin =
        scheme + QStringLiteral("://") + (host.contains(u':') ? QStringLiteral("[") + host + u']' : host);
    const int port = url.port();
    const bool defaultPort = (scheme == u"https" && port == 443) || (scheme == u"http" && port == 80);
    if (port >= 0 && !defaultPort) {
        origin += u':' + QString::number(port);
    }
    ServerConfiguration configuration;
    configuration.m_baseURL = QUrl(origin, QUrl::StrictMode);
    configuration.m_origin = origin;
    configuration.m_host = host;
    return configuration;
}

std::optional<ServerConfiguration> ServerConfiguration::fromText(const QString& text) {
    // Strict parsing rejects a malformed address instead of repairing it. A bare "example.com" has
    // no scheme and is refused by fromUrl.
    return fromUrl(QUrl(text.trimmed(), QUrl::StrictMode));
}

ServerConfiguration ServerConfiguration::resolve(const QString& environmentValue,
                                                 const QString& builtInValue) {
    // An unacceptable environment value is passed over without a message, and the built-in address
    // is used.
    if (!environmentValue.isEmpty()) {
        if (std::optional<ServerConfiguration> fromEnvironment = fromText(environmentValue)) {
            return *fromEnvironment;
        }
    }
    std::optional<ServerConfiguration> builtIn = fromText(builtInValue);
    if (!builtIn) {
        // The build-time address is checked by the tests; reaching this is a defect of the build.
        qFatal("PARLANE_DEFAULT_SERVER_URL is not an acceptable server address");
    }
    return *builtIn;
}

QString ServerConfiguration::builtInAddress() {
    return QStringLiteral(PARLANE_DEFAULT_SERVER_URL);
}

const ServerConfiguration& ServerConfiguration::defaultConfiguration() {
    static const ServerConfiguration configuration =
        resolve(qEnvironmentVariable("PARLANE_SERVER_URL"), builtInAddress());
    return configuration;
}

QString ServerConfiguration::storageKey(const QUrl& address) {
    const QString scheme = address.scheme();
    const int port = address.port();
    const int defaultPort = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
    const QString host = address.host().toLower();
    return port == -1 || port == defaultPort ? host : host + u'-' + QString::number(port);
}

} // namespace parlane
