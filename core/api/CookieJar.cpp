#include "api/CookieJar.h"

#include "api/SecretStore.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace parlane {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString trimmedBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin).toString();
}

// A piece after a comma opens a new cookie when it looks like "name=" and is not an attribute.
bool startsCookie(const QString& piece) {
    static const QRegularExpression pair(QStringLiteral("^\\s*[A-Za-z0-9_\\-\\.]+="));
    if (!pair.match(piece).hasMatch()) {
        return false;
    }
    const QString lowered = piece.trimmed().toLower();
    for (const char* attribute : {"expires=", "max-age=", "path=", "domain=", "samesite="}) {
        if (lowered.startsWith(QLatin1String(attribute))) {
            return false;
        }
    }
    return true;
}

void splitCommas(const QString& line, QStringList& out) {
    const QStringList pieces = line.split(u',');
    QString current;
    bool started = false;
    for (const QString& piece : pieces) {
        if (!started) {
            current = piece;
            started = true;
        } else if (startsCookie(piece)) {
            if (!current.trimmed().isEmpty()) {
                out.append(current.trimmed());
            }
            current = piece;
        } else {
            current += u',' + piece;
        }
    }
    if (!current.trimmed().isEmpty()) {
        out.append(current.trimmed());
    }
}

// Control characters other than the tab make the whole Set-Cookie text void: they would reach the
// Cookie header of every later request and the stored copy.
bool hasForbiddenControl(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit < 0x20 && unit != u'\t') || unit == 0x7F;
    });
}

// Runs `take` on every cookie text of a combined value. Each line is one Set-Cookie header; one
// holding a forbidden control character is ignored whole, checked before any trimming could hide it.
template <typename Take> void forEachCookie(const QString& header, Take take) {
    for (const QString& line : header.split(u'\n')) {
        if (hasForbiddenControl(line)) {
            continue;
        }
        for (const QString& cookie : CookieJar::split(line)) {
            take(cookie);
        }
    }
}

// A whole decimal integer: optional sign, then digits only.
std::optional<qint64> wholeInteger(QStringView text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qsizetype start = (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    if (start == text.size()) {
        return std::nullopt;
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits beyond the 64-bit range still say "a number": only its sign matters here.
    if (!ok) {
        return text[0] == u'-' ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return value;
}

} // namespace

CookieJar::CookieJar(SecretStore& store, const QString& storageKey)
    : m_store(store)
    , m_storeKey(QStringLiteral("session@") + storageKey) {}

Call CookieJar::restore(QObject* context, std::function<void()> done) {
    quint64 epoch = 0;
    {
        QMutexLocker locker(&m_lock);
        epoch = m_epoch;
    }
    return m_store.readAsync(m_storeKey, context,
                             [this, epoch, done = std::move(done)](std::optional<QString> stored) {
                                 const qsizetype equals = stored ? stored->indexOf(u'=') : -1;
                                 if (equals >= 0 && !hasForbiddenControl(*stored)) {
                                     QMutexLocker locker(&m_lock);
                                     if (m_epoch == epoch && !hasSessionCookieLocked()) {
                                         m_cookies.insert(stored->left(equals), stored->mid(equals + 1));
                                     }
                                 }
                                 if (done) {
                                     done();
                                 }
                             });
}

bool CookieJar::isSessionCookieName(const QString& name) {
    return name == u"__Host-pln_session" || name == u"pln_session";
}

QStringList CookieJar::split(const QString& header) {
    // Qt joins repeated Set-Cookie headers with a line feed; each line is one header of its own.
    QStringList out;
    for (const QString& line : header.split(u'\n')) {
        splitCommas(line, out);
    }
    return out;
}

void CookieJar::ingest(const QString& header) {
    forEachCookie(header, [this](const QString& cookie) { apply(cookie, std::nullopt); });
}

void CookieJar::ingest(const QString& header, quint64 epoch) {
    forEachCookie(header, [this, epoch](const QString& cookie) { apply(cookie, epoch); });
}

void CookieJar::apply(const QString& cookieText, std::optional<quint64> epoch) {
    QStringList pieces;
    for (const QString& piece : cookieText.split(u';')) {
        const QString trimmed = trimmedBlanks(piece);
        if (!trimmed.isEmpty()) {
            pieces.append(trimmed);
        }
    }
    if (pieces.isEmpty()) {
        return;
    }
    const qsizetype equals = pieces.first().indexOf(u'=');
    if (equals < 0) {
        return;
    }
    const QString name = pieces.first().left(equals);
    const QString value = pieces.first().mid(equals + 1);
    if (!name.contains(QLatin1String("pln_"))) {
        return;
    }
    bool deletion = value.isEmpty();
    for (qsizetype i = 1; i < pieces.size() && !deletion; ++i) {
        const QString lowered = pieces[i].toLower();
        if (lowered.startsWith(QLatin1String("max-age="))) {
            const std::optional<qint64> maxAge = wholeInteger(QStringView(lowered).mid(8));
            deletion = maxAge && *maxAge <= 0;
        }
    }

    QMutexLocker locker(&m_lock);
    if (epoch && *epoch != m_epoch) {
        return;
    }
    if (deletion) {
        m_cookies.remove(name);
    } else if (m_cookies.contains(name) || isSessionCookieName(name) || m_cookies.size() < maxCookies) {
        m_cookies.insert(name, value);
    } else {
        // Full: a new name is ignored; the session cookie is always taken.
        return;
    }
    if (isSessionCookieName(name)) {
        // Never waited for: a keyring that asks to be unlocked must not hold the window. A refused
        // write leaves the cookie in memory for this launch only.
        if (deletion) {
            m_store.removeAsync(m_storeKey);
        } else {
            // The application outlives every write, which nobody waits for.
            m_store.writeAsync(name + u'=' + value, m_storeKey, QCoreApplication::instance(), {});
        }
    }
}

std::optional<QString> CookieJar::headerLocked() const {
    if (m_cookies.isEmpty()) {
        return std::nullopt;
    }
    QStringList pairs;
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it) {
        pairs.append(it.key() + u'=' + it.value());
    }
    return pairs.join(QStringLiteral("; "));
}

std::optional<QString> CookieJar::cookieHeader() const {
    QMutexLocker locker(&m_lock);
    return headerLocked();
}

CookieJar::Snapshot CookieJar::snapshot() const {
    QMutexLocker locker(&m_lock);
    return Snapshot{headerLocked(), m_epoch};
}

bool CookieJar::hasSessionCookie() const {
    QMutexLocker locker(&m_lock);
    return hasSessionCookieLocked();
}

bool CookieJar::hasSessionCookieLocked() const {
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it) {
        if (isSessionCookieName(it.key())) {
            return true;
        }
    }
    return false;
}

void CookieJar::clear() {
    QMutexLocker locker(&m_lock);
    m_cookies.clear();
    ++m_epoch;
    m_store.removeAsync(m_storeKey);
}

} // namespace parlane
