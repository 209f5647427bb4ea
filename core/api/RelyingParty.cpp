#include "api/RelyingParty.h"

#include <QHostAddress>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

namespace parlane::RelyingParty {

namespace {

// Qt's cookie jar refuses cookies set for a public suffix (from its built-in public suffix list);
// the same rule decides whether a parent domain is registrable.
class SuffixCheck final : public QNetworkCookieJar {
public:
    bool registrable(const QString& domain, const QString& host) const {
        QNetworkCookie cookie("c", "v");
        cookie.setDomain(QLatin1Char('.') + domain);
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(host);
        url.setPath(QStringLiteral("/"));
        return validateCookie(cookie, url);
    }
};

} // namespace

bool isAcceptable(const QString& rpId, const QString& serverHost) {
    const QString id = rpId.toLower();
    const QString host = serverHost.toLower();
    if (id.isEmpty() || host.isEmpty()) {
        return false;
    }
    if (id == host) {
        return true;
    }
    if (!QHostAddress(host).isNull() || !QHostAddress(id).isNull()) {
        return false;
    }
    if (id.startsWith(QLatin1Char('.')) || !host.endsWith(QLatin1Char('.') + id)) {
        return false;
    }
    return SuffixCheck().registrable(id, host);
}

} // namespace parlane::RelyingParty
