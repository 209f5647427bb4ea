// The one gate for opening links from model text.
#include "text/LinkPolicy.h"

#include <gtest/gtest.h>

using namespace parlane;

// Runs a table of links through LinkPolicy::openableURL and checks which come back as a URL and in
// what form. Web links pass only with a host, mailto links pass with their query cut down to
// permitted fields, and the table's other schemes and links without a scheme give nullopt.
TEST(LinkPolicy, Cases) {
    struct Row {
        const char* name;
        QString link;
        std::optional<QString> expected;
    };
    const QList<Row> rows = {
        {"https", QStringLiteral("https://exemple.ca/a?b=1#c"), QStringLiteral("https://exemple.ca/a?b=1#c")},
        {"spaces and tabs trimmed", QStringLiteral(" \thttp://exemple.ca \u00A0"),
         QStringLiteral("http://exemple.ca")},
        {"scheme in any case", QStringLiteral("HTTPS://exemple.ca"), QStringLiteral("https://exemple.ca")},
        {"mixed case scheme", QStringLiteral("Http://exemple.ca/x"), QStringLiteral("http://exemple.ca/x")},
        {"https without host", QStringLiteral("https:/chemin"), std::nullopt},
        {"https with empty host", QStringLiteral("https://"), std::nullopt},
        {"mailto alone", QStringLiteral("mailto:"), QStringLiteral("mailto:")},
        {"mailto address", QStringLiteral("mailto:a@b.ca"), QStringLiteral("mailto:a@b.ca")},
        {"mailto keeps allowed fields",
         QStringLiteral("mailto:a@b.ca?Subject=Bonjour%20toi&cc=c@d.ca&body=x%26y"),
         QStringLiteral("mailto:a@b.ca?Subject=Bonjour%20toi&cc=c@d.ca&body=x%26y")},
        // Some mail clients attach the file an "attach" field names: the model's text must not choose one.
        {"mailto drops attach", QStringLiteral("mailto:a@b.ca?attach=/home/u/.ssh/id_rsa&subject=s"),
         QStringLiteral("mailto:a@b.ca?subject=s")},
        {"mailto drops encoded attach", QStringLiteral("mailto:a@b.ca?att%61ch=/etc/passwd"),
         QStringLiteral("mailto:a@b.ca")},
        {"mailto drops unknown fields and fragment",
         QStringLiteral("mailto:a@b.ca?in-reply-to=x&to=c@d.ca#f"),
         QStringLiteral("mailto:a@b.ca?to=c@d.ca")},
        {"file", QStringLiteral("file:///etc/passwd"), std::nullopt},
        {"ftp", QStringLiteral("ftp://exemple.ca"), std::nullopt},
        {"javascript", QStringLiteral("javascript:alert(1)"), std::nullopt},
        {"application scheme", QStringLiteral("parlane://conversation/1"), std::nullopt},
        {"relative reference", QStringLiteral("/chemin/page"), std::nullopt},
        {"fragment alone", QStringLiteral("#section"), std::nullopt},
        {"plain word", QStringLiteral("bonjour"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<QUrl> url = LinkPolicy::openableURL(row.link);
        // Stops the test on a mismatch, so the expected value read below is known to be set
        // whenever a URL came back.
        ASSERT_EQ(url.has_value(), row.expected.has_value()) << row.name;
        if (url) {
            // The fully encoded form keeps "%20" as written, where Qt's default form would show a
            // space and fail the comparison.
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), *row.expected) << row.name;
        }
    }
}
