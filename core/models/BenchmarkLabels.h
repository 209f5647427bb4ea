#pragma once
// The benchmark figures of a model's detail page: the blocks built from the catalogue facts, and the
// labels of their sources and benchmark names.
#include "models/AIModel.h"
#include "models/ModelDetail.h"

#include <QList>
#include <QString>

namespace parlane {

// One block per source of catalog.benchmarks whose value is an object with at least one numeric
// entry (a number or a numeric text), ordered by benchmarkNameLess; empty when there are none.
QList<ModelDetail::BenchmarkSource> benchmarkSources(const AIModel& model);

// Code point order after canonical composition: case-sensitive, so "Z…" comes before "a…".
bool benchmarkNameLess(const QString& lhs, const QString& rhs);

// "intelligence_index" → "Intelligence", "math_500" → "Math 500": the "_index" suffix dropped,
// underscores as spaces, the first character upper-cased.
QString benchmarkLabel(const QString& name);

// "artificial_analysis" → "Artificial Analysis": the pieces between underscores (empty ones
// dropped), each with its first character upper-cased and the rest unchanged.
QString titleCasedKey(const QString& key);

} // namespace parlane
