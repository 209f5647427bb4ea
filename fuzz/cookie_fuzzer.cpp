// Any Set-Cookie text (several headers joined by line feeds, as Qt gives them) through the cookie
// jar: the Cookie header it sends and the copy it stores never carry a control character other than
// the tab, the jar stays bounded, and only the session cookie is stored.
#include "FuzzSupport.h"

#include "api/CookieJar.h"
#include "api/InMemorySecretStore.h"

using namespace parlane;
using parlane::fuzz::require;

namespace {

bool hasControl(const QString& text) {
    for (QChar c : text) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InMemorySecretStore store;
    CookieJar jar(store, QStringLiteral("chat.example.com"));
    const QString header = fuzz::textOf(fuzz::bytesOf(data, size));
    jar.ingest(header);
    jar.ingest(header, jar.snapshot().epoch);
    if (const std::optional<QString> sent = jar.cookieHeader()) {
        require(!hasControl(*sent));
        require(sent->count(QStringLiteral("; ")) < CookieJar::maxCookies + 2);
    }
    if (const std::optional<QString> stored = store.read(jar.storeKey())) {
        require(!hasControl(*stored));
        require(CookieJar::isSessionCookieName(stored->section(u'=', 0, 0)));
        require(jar.hasSessionCookie());
    }
    jar.clear();
    require(!jar.cookieHeader() && store.isEmpty());
    return 0;
}
