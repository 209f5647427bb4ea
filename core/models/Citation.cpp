#include "models/Citation.h"

#include <QUrl>

namespace parlane {

QString Citation::host() const {
    const QUrl parsed(url);
    if (!parsed.isValid()) {
        return url;
    }
    // Lower-cased here on purpose: source cards group sites whatever case the model wrote.
    const QString siteHost = parsed.host().toLower();
    if (siteHost.isEmpty()) {
        return url;
    }
    return siteHost.startsWith(QLatin1String("www.")) ? siteHost.mid(4) : siteHost;
}

} // namespace parlane
