// The mapping of non-2xx answers and transport failures to APIError.
#include "api/APIError.h"
#include "support/APIPrinters.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using Headers = QList<QPair<QString, QString>>;

} // namespace

// Each case sends a status, headers and a body through APIError::fromResponse and expects one
// complete error back, so a wrong kind, message or code shows up under the case's name. The two
// other tests cover what has no HTTP answer behind it: statuses derived from the kind of error,
// and transport failures.
TEST(APIError, MapsAnswers) {
    struct Case {
        const char* name;
        qint64 status;
        const char* body;
        Headers headers;
        APIError expected;
    };
    // The text and code a 429 gets when its body supplies neither. The other two 429 expectations
    // are measured against this one.
    APIError limited{APIError::Kind::RateLimited, QStringLiteral("Trop de tentatives. Réessaie plus tard."),
                     QStringLiteral("rate_limited")};
    limited.retryAfter = 30;
    APIError limitedByDate = limited;
    // Both the date and "-5" must end up here: a Retry-After that is not a plain, non-negative
    // number of seconds leaves the delay unset and does not spoil the rest of the error.
    limitedByDate.retryAfter.reset();
    // The body's own message and code replace the defaults, and without a Retry-After header there
    // is no delay.
    APIError limitedWithMessage{APIError::Kind::RateLimited, QStringLiteral("Doucement"),
                                QStringLiteral("slow")};
    // The message comes from a textual "error", then from "message", then from the status:
    // {"error":3,"message":"Mauvais"} gives "Mauvais" because 3 is not text, and the HTML body
    // gives "HTTP 502". A 401 counts as locked through the header or through the code "locked";
    // otherwise it stays a server error. Header names are given in differing case on purpose of
    // the lookup, which must accept both.
    const Case cases[] = {
        {"server error with all members",
         500,
         R"({"error":"Panne","code":"boom"})",
         {{"X-Request-Id", "req-9"}},
         APIError::server(500, QStringLiteral("Panne"), QStringLiteral("boom"), QStringLiteral("req-9"))},
        {"empty 404", 404, "", {}, APIError::server(404, QStringLiteral("HTTP 404"))},
        {"numeric error, text message",
         400,
         R"({"error":3,"message":"Mauvais"})",
         {},
         APIError::server(400, QStringLiteral("Mauvais"))},
        {"html body", 502, "<html>bad gateway</html>", {}, APIError::server(502, QStringLiteral("HTTP 502"))},
        {"429 with delay", 429, "", {{"Retry-After", "30"}}, limited},
        {"429 with a date", 429, "", {{"retry-after", "Wed, 21 Oct 2026 07:28:00 GMT"}}, limitedByDate},
        {"429 with a negative delay", 429, "", {{"retry-after", "-5"}}, limitedByDate},
        {"429 with server message", 429, R"({"message":"Doucement","code":"slow"})", {}, limitedWithMessage},
        {"403 reauth",
         403,
         R"({"error":"Confirme","code":"reauth_required"})",
         {},
         APIError{APIError::Kind::ReauthRequired, QStringLiteral("Confirme"),
                  QStringLiteral("reauth_required")}},
        {"403 other",
         403,
         R"({"error":"Non","code":"forbidden"})",
         {},
         APIError::server(403, QStringLiteral("Non"), QStringLiteral("forbidden"))},
        {"401 locked header",
         401,
         R"({"error":"x"})",
         {{"X-PLN-Locked", "1"}, {"x-request-id", "r"}},
         APIError::locked(QStringLiteral("r"))},
        {"401 locked code", 401, R"({"code":"locked"})", {}, APIError::locked(std::nullopt)},
        {"401 plain",
         401,
         R"({"error":"Qui es-tu ?"})",
         {},
         APIError::server(401, QStringLiteral("Qui es-tu ?"))},
    };
    for (const Case& c : cases) {
        const APIError error = APIError::fromResponse(HTTPResponse(c.status, c.headers), QByteArray(c.body));
        EXPECT_EQ(error, c.expected) << c.name << ": " << error.message.toStdString();
    }
}

// A locked error reports 401 though its factory is given no status, while decoding and cancelled
// errors have none to report. Callers must therefore expect an empty status.
TEST(APIError, DerivedStatus) {
    EXPECT_EQ(APIError::locked(std::nullopt).status(), 401);
    EXPECT_EQ(APIError::server(418, QStringLiteral("x")).status(), 418);
    EXPECT_FALSE(APIError::decoding(QStringLiteral("x")).status().has_value());
    EXPECT_FALSE(APIError::cancelled().status().has_value());
}

TEST(APIError, ConvertsTransportFailures) {
    using Code = TransportError::Code;
    struct Case {
        Code code;
        APIError::Kind kind;
        bool offline;
        std::optional<QString> errorCode;
        const char* message;
    };
    // Cancellation is its own kind and has no code. Among the network failures only NotConnected
    // and ConnectionLost set the offline flag; a time-out stays a network error with offline
    // false, and TLS has its own code and text so that a bad certificate is not taken for a lost
    // connection.
    const Case cases[] = {
        {Code::Cancelled, APIError::Kind::Cancelled, false, std::nullopt, "Annulé"},
        {Code::Tls, APIError::Kind::Network, false, QStringLiteral("tls"),
         "Connexion sécurisée refusée : le certificat du serveur n'est pas valide."},
        {Code::NotConnected, APIError::Kind::Network, true, QStringLiteral("network"),
         "Hors ligne : la requête n'a pas été envoyée."},
        {Code::ConnectionLost, APIError::Kind::Network, true, QStringLiteral("network"),
         "Hors ligne : la requête n'a pas été envoyée."},
        {Code::TimedOut, APIError::Kind::Network, false, QStringLiteral("network"),
         "Réseau indisponible : la requête n'a pas abouti."},
        {Code::RedirectRefused, APIError::Kind::Network, false, QStringLiteral("network"),
         "Réseau indisponible : la requête n'a pas abouti."},
    };
    for (const Case& c : cases) {
        const APIError error = APIError::fromTransport(TransportError{c.code, {}});
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.offline, c.offline);
        EXPECT_EQ(error.code, c.errorCode);
        // The expected texts hold accents, so they are read as UTF-8 before the comparison.
        EXPECT_EQ(error.message, QString::fromUtf8(c.message));
        // A request id comes with a server's answer, and here there was none.
        EXPECT_FALSE(error.requestId.has_value());
    }
}
