#include "catalog/CatalogCollation.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

QCollator prepared(bool numeric, Qt::CaseSensitivity caseSensitivity) {
    // Named, not taken from the process default: a caller that never set the default (a tool, a test
    // main) must still get French natural order, as Format does.
    QCollator collator{QLocale(QLocale::French, QLocale::Canada)};
    collator.setNumericMode(numeric);
    collator.setCaseSensitivity(caseSensitivity);
    // QCollator opens its backend lazily on first use; do it here, inside the static's one-time
    // initialisation, so that later calls from any thread never write to it.
    collator.compare(u"a"_s, u"b"_s);
    return collator;
}

} // namespace

const QCollator& CatalogCollation::standard() {
    static const QCollator collator = prepared(true, Qt::CaseSensitive);
    return collator;
}

const QCollator& CatalogCollation::caseInsensitive() {
    static const QCollator collator = prepared(false, Qt::CaseInsensitive);
    return collator;
}

const QCollator& CatalogCollation::naturalCaseInsensitive() {
    static const QCollator collator = prepared(true, Qt::CaseInsensitive);
    return collator;
}

} // namespace parlane
