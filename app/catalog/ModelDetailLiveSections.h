#pragma once
// The bodies of the detail page's sections fed by the server and the benches: usage measured on this
// account, the live endpoints, outside benchmarks, the same model by other routes (twins) and the
// local bench. Each builds fresh widgets from the page's data; only a twin's button acts (it opens
// that model in the page).
#include "models/AIModel.h"
#include "models/ModelDetail.h"

#include <QList>
#include <QStringList>

#include <functional>

class QWidget;

namespace parlane {

class CatalogStore;

namespace ModelDetailLiveSections {

QWidget* measuredBody(const ModelDetail::Measured& measured);
QWidget* endpointsTable(const QList<ModelDetail::Endpoint>& endpoints);
QWidget* benchmarkSourcesBody(const QList<ModelDetail::BenchmarkSource>& sources);
// One button per twin; `open` gets the twin's id.
QWidget* twinsBody(const QList<ModelDetail::Twin>& twins, const CatalogStore& catalog,
                   const std::function<void(const QString&)>& open);
QWidget* localBenchBody(const AIModel::Benchmark& benchmark, const QStringList& testKeys);
// The tooltip and spoken label of a test's result chip: "Maths : réussi".
QString testResultText(const QString& test, const AIModel::Benchmark& benchmark);
// "Ouvrir la fiche de Claude Sonnet 4, route OpenRouter".
QString twinAccessibleName(const ModelDetail::Twin& twin);

} // namespace ModelDetailLiveSections

} // namespace parlane
