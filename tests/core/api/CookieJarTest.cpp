// The client's own cookie jar: splitting combined headers, deletions, the stored session copy and
// the epoch that keeps answers to old requests from reviving an ended session.
#include "api/CookieJar.h"
#include "api/InMemorySecretStore.h"
#include "support/HeldSecretStore.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// The jar is built for this host and keeps its session under the key below, "session@" followed by
// the host. The tests read the store by that key, which lets them compare what is kept across runs
// with what cookieHeader() would send.
const QString host = QStringLiteral("chat.example.com");
const QString key = QStringLiteral("session@chat.example.com");

// A store whose writes are refused, as with no secret service.
class RefusingStore final : public SecretStore {
public:
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    // The refusal is returned as a value, and the last test checks that the jar still has its
    // cookie afterwards.
    Status write(const QString&, const QString&) override { return Error{QStringLiteral("refused")}; }
    void remove(const QString&) override {}
};

} // namespace

TEST(CookieJar, SplitsCombinedHeaders) {
    struct Case {
        const char* header;
        QStringList expected;
    };
    // A comma alone does not end a cookie, because dates contain one too: "Wed, 21 Oct" stays
    // whole, and so does ", path=/x". The text is cut where a server cookie such as pln_b=2
    // begins, or at a line break. An empty piece between two commas stays with the cookie before
    // it.
    const Case cases[] = {
        {"", {}},
        {"  ", {}},
        {"a_pln_x=1", {"a_pln_x=1"}},
        {"pln_a=1; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Path=/, pln_b=2",
         {"pln_a=1; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Path=/", "pln_b=2"}},
        {"pln_a=1, path=/x", {"pln_a=1, path=/x"}},
        {"pln_a=1, Max-Age=5, pln_b=2", {"pln_a=1, Max-Age=5", "pln_b=2"}},
        {"pln_a=1\npln_b=2; Expires=Thu, 01 Jan 2026 00:00:00 GMT",
         {"pln_a=1", "pln_b=2; Expires=Thu, 01 Jan 2026 00:00:00 GMT"}},
        {"pln_a=1,  ,pln_b=2", {"pln_a=1,  ", "pln_b=2"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& text : c.expected) {
            // Only outer spaces are removed from the expected texts, so "pln_a=1,  " is compared
            // as "pln_a=1,".
            expected.append(text.trimmed());
        }
        EXPECT_EQ(CookieJar::split(QString::fromUtf8(c.header)), expected) << c.header;
    }
}

// Path, Secure and the other attributes are dropped; the store and the Cookie header both get the
// bare name and value.
TEST(CookieJar, StoresTheSessionCookieWithoutAttributes) {
    InMemorySecretStore store;
    CookieJar jar(store, host);
    jar.ingest(QStringLiteral("__Host-pln_session=abc.def; Path=/; Secure; HttpOnly; SameSite=Lax"));
    EXPECT_TRUE(jar.hasSessionCookie());
    EXPECT_EQ(store.read(key), QStringLiteral("__Host-pln_session=abc.def"));
    EXPECT_EQ(jar.cookieHeader(), QStringLiteral("__Host-pln_session=abc.def"));
}

TEST(CookieJar, AppliesDeletionsAndIgnoresForeignCookies) {
    struct Case {
        const char* second; // applied after "pln_session=v1"
        bool sessionKept;
    };
    // A cookie is deleted by an empty value or by a Max-Age of zero or less, in any letter case. A
    // Max-Age that is empty or not a number is ignored. Expires is not consulted, so even a date
    // in 1970 keeps the cookie. The last case has a deleting Max-Age, but on a cookie that is not
    // the server's.
    const Case cases[] = {
        {"pln_session=; Path=/", false},
        {"pln_session=v1; Max-Age=0", false},
        {"pln_session=v1; MAX-AGE=-5", false},
        {"pln_session=v1; max-age=abc", true},
        {"pln_session=v1; Max-Age=", true},
        {"pln_session=v1; Max-Age=60", true},
        {"pln_session=v1; Expires=Thu, 01 Jan 1970 00:00:00 GMT", true},
        {"other=x; Max-Age=0", true},
    };
    for (const Case& c : cases) {
        // A new store and jar for each case, since a deletion would otherwise carry over.
        InMemorySecretStore store;
        CookieJar jar(store, host);
        jar.ingest(QStringLiteral("pln_session=v1"));
        jar.ingest(QString::fromUtf8(c.second));
        EXPECT_EQ(jar.hasSessionCookie(), c.sessionKept) << c.second;
        EXPECT_EQ(store.read(key).has_value(), c.sessionKept) << c.second;
    }
}

// A control character inside a Set-Cookie would travel into every Cookie header and the keyring:
// such a cookie text is ignored whole and the jar (and its stored copy) stays as it was. The tab
// is the one control character allowed.
TEST(CookieJar, IgnoresCookiesHoldingControlCharacters) {
    struct Case {
        QString text;
        const char* name;
        bool taken;
    };
    // The NUL is joined on as a character of its own so that it lies inside the string and does
    // not end it. The faults are spread over name, value and attributes, because one in any of
    // them must refuse the whole cookie.
    const Case cases[] = {
        {QStringLiteral("pln_session=v2\rx"), "CR in the value", false},
        {QStringLiteral("pln_session=v2") + QChar(u'\0') + QStringLiteral("x"), "NUL in the value", false},
        {QStringLiteral("pln_session=v2\x7Fx"), "DEL in the value", false},
        {QStringLiteral("pln_session=v2\x01"), "SOH at the end", false},
        {QStringLiteral("pln_session=v2; Path=/\r"), "CR in an attribute", false},
        {QStringLiteral("pln_sess\x1Fion=v2"), "control in the name", false},
        {QStringLiteral("pln_session=v2\tx"), "tab", true},
        {QStringLiteral("pln_session=v2"), "plain", true},
    };
    for (const Case& c : cases) {
        InMemorySecretStore store;
        CookieJar jar(store, host);
        // The second cookie shows that a refused text leaves the rest of the jar alone, and that
        // only the session is written to the store.
        jar.ingest(QStringLiteral("pln_session=v1, pln_setup=s"));
        jar.ingest(c.text);
        const QString expected = c.taken ? c.text : QStringLiteral("pln_session=v1");
        EXPECT_EQ(jar.cookieHeader(), expected + QStringLiteral("; pln_setup=s")) << c.name;
        EXPECT_EQ(store.read(key), expected.section(u';', 0, 0)) << c.name;
    }
}

TEST(CookieJar, KeepsABoundedNumberOfCookiesButAlwaysTheSession) {
    InMemorySecretStore store;
    CookieJar jar(store, host);
    QStringList flood;
    // Three times the limit, with numbers padded to three digits so that the order of the names is
    // also the order of the numbers.
    for (int i = 0; i < 3 * CookieJar::maxCookies; ++i) {
        flood.append(QStringLiteral("pln_%1=x").arg(i, 3, 10, QChar(u'0')));
    }
    jar.ingest(flood.join(u'\n'));
    // The header puts a semicolon between cookies, so their number is one more than the
    // semicolons.
    EXPECT_EQ(jar.cookieHeader()->count(u';') + 1, CookieJar::maxCookies);
    // A kept cookie still changes, a new one is ignored, the session cookie is taken.
    jar.ingest(QStringLiteral("pln_000=y\npln_new=z\n__Host-pln_session=s"));
    const QString header = *jar.cookieHeader();
    // The cookies are sent in order of name, and an underscore sorts before "p", which puts the
    // __Host- cookie first. pln_000 shows its new value even though the jar was full.
    EXPECT_TRUE(header.startsWith(QStringLiteral("__Host-pln_session=s; pln_000=y; pln_001=x")))
        << header.toStdString();
    EXPECT_FALSE(header.contains(u"pln_new")) << header.toStdString();
    EXPECT_EQ(store.read(key), QStringLiteral("__Host-pln_session=s"));
}

TEST(CookieJar, KeepsOnlyServerCookiesAndStoresOnlyTheSession) {
    InMemorySecretStore store;
    CookieJar jar(store, host);
    // "tracker" has no pln_ in its name and is dropped. The two others are kept, come out sorted
    // by name, and never reach the store because neither is the session.
    jar.ingest(QStringLiteral("tracker=1, b_pln_ceremony=2, a_pln_setup=3"));
    EXPECT_EQ(jar.cookieHeader(), QStringLiteral("a_pln_setup=3; b_pln_ceremony=2"));
    EXPECT_FALSE(jar.hasSessionCookie());
    EXPECT_TRUE(store.isEmpty());
    jar.ingest(QStringLiteral("noequals; Path=/"));
    EXPECT_EQ(jar.cookieHeader(), QStringLiteral("a_pln_setup=3; b_pln_ceremony=2"));
}

TEST(CookieJar, RestoresTheStoredCookie) {
    struct Case {
        const char* stored;
        std::optional<QString> header;
    };
    // Only the first "=" separates name from value, so "a=b=c" is kept whole as a value. A stored
    // text with no "=" or with a control character is passed over, just as if nothing had been
    // stored.
    const Case cases[] = {
        {"__Host-pln_session=a=b=c", QStringLiteral("__Host-pln_session=a=b=c")},
        {"no-equals", std::nullopt},
        {"pln_session=a\rb", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        InMemorySecretStore store;
        if (c.stored != nullptr) {
            (void)store.write(QString::fromUtf8(c.stored), key);
        }
        CookieJar jar(store, host);
        QObject context;
        bool restored = false;
        // The callback must run in each case, including those that restore nothing, or a caller
        // waiting for it would never go on.
        jar.restore(&context, [&] { restored = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return restored; }, parlane::test::patience(2000))) << c.stored;
        EXPECT_EQ(jar.cookieHeader(), c.header) << c.stored;
    }
}

// The keyring may wait for the owner to unlock it: the jar reads its copy without blocking, and the
// event loop keeps turning meanwhile.
TEST(CookieJar, RestoresWithoutBlockingTheMainThread) {
    test::HeldSecretStore store;
    (void)store.values.write(QStringLiteral("__Host-pln_session=kept"), key);
    CookieJar jar(store, host);
    QObject context;
    bool restored = false;
    jar.restore(&context, [&] { restored = true; });
    // Waits until the read has really begun. Without this, the check that nothing is restored yet
    // could pass merely because the jar had not started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.heldReads() == 1; }, parlane::test::patience(20'000)));
    EXPECT_FALSE(restored);
    store.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return restored; }, parlane::test::patience(2000)));
    EXPECT_EQ(jar.cookieHeader(), QStringLiteral("__Host-pln_session=kept"));
    EXPECT_EQ(store.blockingReadsOnMainThread, 0);
}

// What happened while the read was held wins over the stored copy: a new session, or a sign-out.
TEST(CookieJar, ASessionChangedDuringTheRestoreWinsOverTheStoredCopy) {
    struct Case {
        const char* name;
        std::function<void(CookieJar&)> meanwhile;
        std::optional<QString> header;
    };
    // The stored copy gives way only to a change of the session itself. An unrelated cookie taken
    // in meanwhile is kept beside the restored session.
    const Case cases[] = {
        {"signed in", [](CookieJar& jar) { jar.ingest(QStringLiteral("pln_session=new")); },
         QStringLiteral("pln_session=new")},
        {"cleared", [](CookieJar& jar) { jar.clear(); }, std::nullopt},
        {"other cookie only", [](CookieJar& jar) { jar.ingest(QStringLiteral("pln_setup=x")); },
         QStringLiteral("__Host-pln_session=old; pln_setup=x")},
    };
    for (const Case& c : cases) {
        test::HeldSecretStore store;
        (void)store.values.write(QStringLiteral("__Host-pln_session=old"), key);
        CookieJar jar(store, host);
        QObject context;
        bool restored = false;
        jar.restore(&context, [&] { restored = true; });
        // Runs after restore() has been called and before the store is released, so the change
        // comes before the end of the restore.
        c.meanwhile(jar);
        store.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return restored; }, parlane::test::patience(2000))) << c.name;
        EXPECT_EQ(jar.cookieHeader(), c.header) << c.name;
    }
}

TEST(CookieJar, ClearForgetsEverythingAndRefusesAnswersToOlderRequests) {
    InMemorySecretStore store;
    CookieJar jar(store, host);
    jar.ingest(QStringLiteral("pln_session=v1, pln_setup=x"));
    // Taken before clear(), so its epoch is that of a request sent while the session was still
    // open.
    const CookieJar::Snapshot before = jar.snapshot();
    jar.clear();
    EXPECT_FALSE(jar.hasSessionCookie());
    EXPECT_FALSE(jar.cookieHeader().has_value());
    EXPECT_FALSE(store.read(key).has_value());
    // An answer to a request sent before the sign-out arrives late: it must not sign back in.
    jar.ingest(QStringLiteral("pln_session=v2"), before.epoch);
    EXPECT_FALSE(jar.hasSessionCookie());
    EXPECT_TRUE(store.isEmpty());
    jar.ingest(QStringLiteral("pln_session=v3"), jar.snapshot().epoch);
    EXPECT_EQ(store.read(key), QStringLiteral("pln_session=v3"));
}

// With no working secret service the session lasts only as long as the jar, but signing in must
// still work.
TEST(CookieJar, RefusedStoreWriteKeepsTheCookieInMemory) {
    RefusingStore store;
    CookieJar jar(store, host);
    jar.ingest(QStringLiteral("__Host-pln_session=v"));
    EXPECT_TRUE(jar.hasSessionCookie());
}
