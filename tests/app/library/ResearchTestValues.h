#pragma once
// Shared by the research screen's tests: readable QString failures and small builders of research
// values.
#include "models/ResearchSource.h"
#include "support/QStringPrinter.h"

#include <QString>

#include <ostream>

namespace parlane::test {

inline ResearchSource researchSource(qint64 n, const QString& url, bool fetched = false,
                                     std::optional<qint64> evidence = {}, bool failed = false,
                                     const QString& title = {}) {
    ResearchSource made;
    made.n = n;
    made.url = url;
    made.title = title;
    made.fetched = fetched;
    made.evidenceCount = evidence;
    made.failed = failed;
    return made;
}

} // namespace parlane::test
