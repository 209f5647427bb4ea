// What the redactor masks, and what it must leave alone.
#include "api/Redactor.h"

#include <gtest/gtest.h>

using namespace parlane;

TEST(Redactor, MasksCredentials) {
    const QString token43 = QString(43, u'a');
    struct Case {
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {"", ""},
        {"rien à cacher", "rien à cacher"},
        {"Cookie: pln_session=abc; other=1\nnext line", "‹redacted›\nnext line"},
        {"AUTHORIZATION = Bearer xyz", "‹redacted›"},
        {"Set-Cookie:a=b", "‹redacted›"},
        {"avant __Host-pln_session=abc.DEF-1_2 après", "avant __Host-‹redacted› après"},
        {"PLN_SETUP=x1 fin", "‹redacted› fin"},
        {"jeton " + token43 + " fin", "jeton ‹redacted› fin"},
        {"jeton " + QString(42, u'a') + " fin", "jeton " + QString(42, u'a') + " fin"},
        {"jeton " + QString(44, u'a') + " fin", "jeton " + QString(44, u'a') + " fin"},
        {"clé sk-" + QString(16, u'k') + ".", "clé ‹redacted›."},
        {"clé xai-" + QString(20, u'k'), "clé ‹redacted›"},
        {"clé sk-" + QString(15, u'k'), "clé sk-" + QString(15, u'k')},
        {"code ABCD-EFGH-JKMN-PQRS-TVWX", "code ‹redacted›"},
        {"code ABCD-EFGH-JKMN-PQRS-TVWx", "code ABCD-EFGH-JKMN-PQRS-TVWx"},
        {"code ABCD-EFGH-JKMN-PQRS", "code ABCD-EFGH-JKMN-PQRS"},
        {"code ABCD-EFGH-JKMN-PQRS-TVWI", "code ABCD-EFGH-JKMN-PQRS-TVWI"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Redactor::redact(c.input), c.expected) << c.input.toStdString();
    }
}
