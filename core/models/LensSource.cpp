#include "models/LensSource.h"

#include "models/KeyedDecoder.h"

#include <QUrl>

namespace parlane {
namespace {

// QUrl lower-cases hosts; the host is shown as written, so it is cut from the text itself:
// after "scheme://", before the path, without user info or port.
QString writtenHost(const QString& url, const QString& normalizedHost) {
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    if (schemeEnd < 0) {
        return normalizedHost;
    }
    const qsizetype start = schemeEnd + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#') {
        ++end;
    }
    QString authority = url.mid(start, end - start);
    authority = authority.mid(authority.lastIndexOf(u'@') + 1);
    if (!authority.startsWith(u'[')) {
        authority = authority.left(authority.indexOf(u':'));
    }
    // Anything QUrl had to rewrite (percent-encoding, international names) is shown as QUrl gives it.
    return authority.compare(normalizedHost, Qt::CaseInsensitive) == 0 ? authority : normalizedHost;
}

} // namespace

QString LensSource::host() const {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        return url;
    }
    QString result = writtenHost(url, parsed.host());
    if (result.startsWith(QStringLiteral("www."))) {
        result.remove(0, 4);
    }
    return result;
}

Result<LensSource> LensSource::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    return LensSource{fields.string(QStringLiteral("url")).value_or(QString()), fields.string(QStringLiteral("title")),
                      fields.string(QStringLiteral("claim"))};
}

} // namespace parlane
