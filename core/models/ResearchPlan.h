#pragma once
// ResearchPlan: what a research run set out to answer: its sub-questions, its web queries and the
// evidence it looks for. Read by hand, leniently: lists keep their text elements only.
#include "models/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct ResearchPlan {
    QStringList subquestions;   // "subquestions"
    QStringList queries;        // "queries"
    QStringList evidenceNeeded; // "evidence_needed"

    // None for a value that is not an object, or when all three lists come out empty.
    static std::optional<ResearchPlan> parse(const JSONValue& value);

    bool operator==(const ResearchPlan&) const = default;
};

// The text elements, in order, of the array under `key`; empty when `object` is not an object or the
// key does not hold an array.
QStringList researchStrings(const JSONValue& object, const QString& key);

} // namespace parlane
