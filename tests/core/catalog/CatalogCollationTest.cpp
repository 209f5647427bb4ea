// The catalogue's collators order names the French way even for a process that never set its
// default locale to French.
#include "catalog/CatalogCollation.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace parlane;

namespace {

// The collators are built on first use, once per process: the check runs in a fresh process whose
// default locale is C when they are first asked for.
bool orderedTheFrenchWayUnderTheCLocale() {
    QLocale::setDefault(QLocale::c());
    const QCollator& standard = CatalogCollation::standard();
    const QCollator& caseInsensitive = CatalogCollation::caseInsensitive();
    return standard.compare(QStringLiteral("Claude 9"), QStringLiteral("Claude 10")) < 0 &&
           standard.compare(QStringLiteral("éclair"), QStringLiteral("zèbre")) < 0 &&
           caseInsensitive.compare(QStringLiteral("OpenAI"), QStringLiteral("openai")) == 0 &&
           standard.locale() == QLocale(QLocale::French, QLocale::Canada);
}

} // namespace

TEST(CatalogCollationDeathTest, OrdersTheFrenchWayWhateverTheDefaultLocale) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(orderedTheFrenchWayUnderTheCLocale() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
