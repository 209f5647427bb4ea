/*
 * Keeps each sort's raw string and French label in one table, and compares two scored models under
 * a given sort. The list of sorts, the parse from text and both string lookups read that table, so
 * they agree with each other. JSON decoding goes through the same parse and returns an error for a
 * non-string or an unmatched string. Ordering rules are left to ModelSortKey.
 */
#include "catalog/ModelSort.h"

#include "catalog/ModelSortKey.h"

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

struct Entry {
    ModelSort sort;
    QStringView raw;
    QStringView label;
};

// One row per case, in menu order.
constexpr Entry entries[] = {
    {ModelSort::relevance, u"relevance", u"Pertinence"},
    {ModelSort::name, u"name", u"Nom"},
    {ModelSort::priceAscending, u"priceAscending", u"Prix croissant"},
    {ModelSort::priceDescending, u"priceDescending", u"Prix décroissant"},
    {ModelSort::context, u"context", u"Contexte"},
    {ModelSort::newest, u"newest", u"Plus récents"},
    {ModelSort::recentlyUsed, u"recentlyUsed", u"Utilisés récemment"},
};

const Entry& modelSortEntryOf(ModelSort sort) {
    // The enum value is the row number, so rows must follow the enum's declaration order:
    // priceDescending is 3 and reads the fourth row.
    return entries[int(sort)];
}

} // namespace

const QList<ModelSort>& allModelSorts() {
    // Function-local static: one initialisation, safe when threads race to first use.
    static const QList<ModelSort> sorts = [] {
        QList<ModelSort> list;
        for (const Entry& entry : entries) {
            list.append(entry.sort);
        }
        return list;
    }();
    return sorts;
}

std::optional<ModelSort> modelSortFromRawValue(QStringView text) {
    for (const Entry& entry : entries) {
        if (entry.raw == text) {
            return entry.sort;
        }
    }
    return std::nullopt;
}

QString rawValue(ModelSort sort) {
    return modelSortEntryOf(sort).raw.toString();
}

QString label(ModelSort sort) {
    return modelSortEntryOf(sort).label.toString();
}

bool areInIncreasingOrder(ModelSort sort, const ScoredModel& left, const ScoredModel& right, bool hadTokens) {
    const ModelSortKey leftKey = ModelSortKey::of(left.model);
    const ModelSortKey rightKey = ModelSortKey::of(right.model);
    // Name returns before the catalogue tie-break: models with the same name and id tie here,
    // where falling through would let rank and maker separate them.
    if (sort == ModelSort::name) {
        return leftKey.nameBefore(rightKey);
    }
    const int primary = leftKey.primaryOrder(sort, rightKey, left.score, right.score, hadTokens);
    if (primary != 0) {
        return primary < 0;
    }
    return leftKey.catalogBefore(rightKey);
}

Result<ModelSort> Decode<ModelSort>::from(const JSONValue& value) {
    const QString* text = value.stringRef();
    if (text == nullptr) {
        return Error{u"Type mismatch: expected a model sort string"_s};
    }
    if (const std::optional<ModelSort> sort = modelSortFromRawValue(*text)) {
        return *sort;
    }
    return Error{u"Unknown model sort "_s + *text};
}

} // namespace parlane
