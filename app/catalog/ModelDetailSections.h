#pragma once
// The bodies of the detail page's catalogue sections: the description, the facts with their
// capability, category and parameter chips, the published prices and the accepted parameters. Each
// builds fresh widgets from the page's data; none keeps state.
#include "catalog/ModelDetailTexts.h"
#include "design/Fact.h"
#include "models/AIModel.h"
#include "models/ModelDetail.h"

#include <QMap>
#include <QString>

class QWidget;

namespace parlane {

namespace ModelDetailSections {

QWidget* descriptionBody(const QString& description);
// The category chip's tooltip: the explorer's rule, else the page's own, else the label.
QString categoryToolTip(const QString& category, const QMap<QString, QString>* explorerRules,
                        const QMap<QString, QString>& pageRules);
QWidget* factsBody(const QList<Fact>& rows, const QStringList& capabilities, const AIModel& model,
                   const QMap<QString, QString>* explorerRules, const QMap<QString, QString>& pageRules);
QWidget* pricesBody(const PriceInputs& inputs);
// The "Paramètres acceptés" section, or null when it has nothing to show.
QWidget* parametersSection(const ModelDetail::Params& params);

} // namespace ModelDetailSections

} // namespace parlane
