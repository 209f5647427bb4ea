#pragma once
// ModelSort: the orders a catalogue search can list its results in. Travels as its raw value string
// (the catalogue screen keeps it in its query), and orders search results through areInIncreasingOrder.
#include "catalog/ScoredModel.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

// Cases in menu order; `relevance` is a query's default.
enum class ModelSort { relevance, name, priceAscending, priceDescending, context, newest, recentlyUsed };

// Every case, in menu order.
const QList<ModelSort>& allModelSorts();

// The case whose raw value is exactly `text` (case-sensitive, nothing trimmed); absent otherwise.
std::optional<ModelSort> modelSortFromRawValue(QStringView text);

// The raw value ("relevance", "priceAscending"…) and the French label ("Pertinence", "Prix croissant"…).
QString rawValue(ModelSort sort);
QString label(ModelSort sort);

// Whether `left` comes before `right` when results are listed by `sort`. `hadTokens` says whether the
// query's text gave any token: without, relevance is pure catalogue order. A tie on the sort's own
// criterion goes to catalogOrder, except under `name`, which orders by display name and id alone.
// A strict weak order for every case.
bool areInIncreasingOrder(ModelSort sort, const ScoredModel& left, const ScoredModel& right, bool hadTokens);

inline size_t qHash(ModelSort sort, size_t seed = 0) {
    return ::qHash(int(sort), seed);
}

// A JSON string holding a raw value; anything else fails the value.
template <> struct Decode<ModelSort> { static Result<ModelSort> from(const JSONValue& value); };
template <> struct Encode<ModelSort> {
    static JSONValue to(ModelSort sort) { return rawValue(sort); }
};

} // namespace parlane
