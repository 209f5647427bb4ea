/*
 * Turns link text into a URL that may be opened, or into nothing. The text is trimmed, parsed
 * tolerantly and judged by its lower-cased scheme: a web link with a host passes as parsed, a mail
 * link goes through a filter on its query fields, and the rest ends as nullopt.
 */
#include "text/LinkPolicy.h"

#include <QStringList>

namespace parlane {

namespace {

// Spaces, tabs and other horizontal white space; line feeds stay and make the link fail to parse.
bool linkPolicyIsHorizontalSpace(QChar unit) {
    return unit == u'\t' || unit.category() == QChar::Separator_Space;
}

QString linkPolicyTrimmedHorizontally(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && linkPolicyIsHorizontalSpace(text[start])) {
        ++start;
    }
    while (end > start && linkPolicyIsHorizontalSpace(text[end - 1])) {
        --end;
    }
    return text.sliced(start, end - start);
}

bool isAllowedMailField(const QString& encodedKey) {
    static const QStringList allowed = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                        QStringLiteral("subject"), QStringLiteral("body")};
    // Decoded and lower-cased before the lookup, so "Subject" passes while "%41ttach" is judged as
    // "attach" and refused.
    const QString key = QUrl::fromPercentEncoding(encodedKey.toUtf8()).toLower();
    return allowed.contains(key);
}

// Keeps the recipients and the allowed fields, in their order and encoding; drops every other field
// and the fragment.
QUrl safeMailURL(const QUrl& url) {
    QUrl safe = url;
    safe.setFragment(QString());
    if (!url.hasQuery()) {
        return safe;
    }
    QStringList kept;
    // Split while still encoded: an escaped "%26" inside a value stays part of that value, whereas
    // decoding first would turn it into a separator and start a new field.
    const QStringList fields = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& field : fields) {
        if (isAllowedMailField(field.section(QLatin1Char('='), 0, 0))) {
            kept.append(field);
        }
    }
    if (kept.isEmpty()) {
        // A null string removes the query altogether; an empty one that is not null would leave a
        // bare "?".
        safe.setQuery(QString());
    } else {
        safe.setQuery(kept.join(QLatin1Char('&')));
    }
    return safe;
}

} // namespace

std::optional<QUrl> LinkPolicy::openableURL(const QString& link) {
    const QUrl url(linkPolicyTrimmedHorizontally(link), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto") {
        return safeMailURL(url);
    }
    if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) {
        return url;
    }
    return std::nullopt;
}

} // namespace parlane
