#pragma once
// CookieJar: the client's own cookies (Qt's cookie handling is kept out of the loop). It holds only
// the server's cookies (names containing "pln_"), sends them back in the "Cookie" header and keeps
// a copy of the session cookie in a SecretStore, from which the next launch restores it.
//
// The jar carries an epoch that clear() advances. A request records the epoch its Cookie header was
// taken under; an answer to a request built before the jar was cleared (a sign-out, a locked session)
// is not ingested, so it cannot bring the ended session back.
#include "api/Operation.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parlane {

class SecretStore;

class CookieJar {
public:
    // The most cookies kept (besides the session cookie): a server cannot grow every request's
    // Cookie header without bound.
    static constexpr qsizetype maxCookies = 50;

    // The Cookie header of one request and the epoch it was taken under.
    struct Snapshot {
        std::optional<QString> header;
        quint64 epoch = 0;
    };

    // A jar whose stored copy is kept under "session@" + the server's storage key (its host, with the
    // port when the address names a non-default one). It starts empty: restore() brings the copy back.
    CookieJar(SecretStore& store, const QString& storageKey);
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    // Reads the stored session cookie without blocking and takes it, unless the jar was cleared or
    // got a session cookie in the meantime (a sign-in, an injected cookie). `done` runs afterwards on
    // `context`'s thread, not at all once `context` is gone.
    Call restore(QObject* context, std::function<void()> done);

    // Applies every cookie of a "set-cookie" value (headers joined by line feeds, cookies by commas).
    // A header holding a control character other than the tab (CR, NUL, DEL…) is ignored whole.
    void ingest(const QString& header);
    // The same, unless the jar was cleared since `epoch` was read.
    void ingest(const QString& header, quint64 epoch);

    // "a=1; b=2" in ascending name order; absent when the jar is empty.
    std::optional<QString> cookieHeader() const;
    Snapshot snapshot() const;
    bool hasSessionCookie() const;
    // Forgets every cookie, deletes the stored copy and advances the epoch.
    void clear();

    const QString& storeKey() const { return m_storeKey; }

    // The cookie texts of a combined header, split on line feeds and on the commas that start a new
    // cookie (not those inside an Expires date). Exposed for tests.
    static QStringList split(const QString& header);
    static bool isSessionCookieName(const QString& name);

private:
    void apply(const QString& cookieText, std::optional<quint64> epoch);
    std::optional<QString> headerLocked() const;
    bool hasSessionCookieLocked() const;

    mutable QMutex m_lock;
    QMap<QString, QString> m_cookies;
    quint64 m_epoch = 0;
    SecretStore& m_store;
    const QString m_storeKey;
};

} // namespace parlane
