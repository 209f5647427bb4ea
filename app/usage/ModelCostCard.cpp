/*
 * Turns the report's per-model figures into a titled table with one row per model. The constructor
 * goes through the models twice: first to find the highest cost, then to build rows whose bars are
 * scaled to it. The row builder is static and works only from its arguments, so a row can be made
 * without a card. The catalogue is read during construction and not kept, so the names stay as
 * they were then.
 */
#include "usage/ModelCostCard.h"

#include "catalog/CatalogIdentity.h"
#include "models/Format.h"
#include "models/Provider.h"
#include "usage/UsageParts.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlane {

ModelCostCard::ModelCostCard(const QList<UsageReport::ByModel>& models, const CatalogStore& catalog,
                             QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(UsageParts::cardTitle(u"Par modèle"_s));
    using Align = CostTable::Align;
    // The model column takes the spare width and keeps at least 140 pixels, the bar column is
    // fixed, and the six figure columns fit their content. The order must match `headerTitles` and
    // the cells built in `row`.
    m_table = new CostTable(
        {{Align::leading, 0, 140, true}, {Align::leading, shareWidth}, {}, {}, {}, {}, {}, {}}, 16, 8);
    m_table->setHeader(headerTitles());
    // Starts at 0, so with an empty list or models that cost nothing, 0 is the largest cost passed
    // on.
    double largest = 0;
    for (const UsageReport::ByModel& model : models) {
        largest = std::max(largest, model.cost);
    }
    QList<CostTable::Row> rows;
    rows.reserve(models.size());
    for (const UsageReport::ByModel& model : models) {
        rows.append(row(model, CatalogIdentity::identity(catalog, model.modelId), largest));
    }
    m_table->setRows(std::move(rows));
    column->addWidget(m_table);
}

QStringList ModelCostCard::headerTitles() {
    return {u"Modèle"_s, u"Part"_s,   u"Coût"_s,         u"Requêtes"_s,
            u"Entrée"_s, u"Sortie"_s, u"Latence moy."_s, u"Erreurs"_s};
}

CostTable::Row ModelCostCard::row(const UsageReport::ByModel& model, const ModelIdentity& identity,
                                  double largestCost) {
    const QFont& font = DesignTokens::font(FontRole::body);
    // Formatted once, so the cost cell and the spoken text show the same figure.
    const QString cost = Format::cost(model.cost, 4);
    const auto figure = [&font](const QString& text, ColorRole color = ColorRole::text2) {
        return CostTable::Cell::figure(text, font, color);
    };
    CostTable::Cell name =
        CostTable::Cell::marked(identity.logo, identity.creatorName, identity.name, identity.route, font);
    name.toolTip = model.modelId + u" — facturé par "_s + Provider::displayName(model.provider);
    // A long model name gives way to the figures; the tooltip names the model by its id.
    name.cut = TextCut::prose;
    return {{name, CostTable::Cell::share(UsageParts::shareOf(model.cost, largestCost), ColorRole::accent),
             figure(cost, ColorRole::text), figure(QString::number(model.requests)),
             figure(Format::tokens(model.inputTokens)), figure(Format::tokens(model.outputTokens)),
             figure(Format::duration(model.avgLatency)),
             figure(QString::number(model.errors), model.errors >= 1 ? ColorRole::danger : ColorRole::muted)},
            identity.accessibilityLabel() + u" : "_s + QString::number(model.requests) + u" requêtes, "_s +
                cost + u", "_s + QString::number(model.errors) + u" erreurs"_s};
}

} // namespace parlane
