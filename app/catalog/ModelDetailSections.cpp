/*
 * Arranges prepared facts, prices and parameters into columns of grids, chip lines and paragraphs,
 * leaving out the optional parts that have no data. Wording and number formats come from the text
 * and facet helpers, so the code here decides order, fonts and spacing. The body builders return a
 * widget without a parent that the caller must take over and frame. The accepted parameters
 * differ: they come back already wrapped in a titled section, or as null, so that caller has to
 * test the result before adding it.
 */
#include "catalog/ModelDetailSections.h"

#include "catalog/CatalogLabels.h"
#include "catalog/ModelFacet.h"
#include "design/ChipLabel.h"
#include "design/ChipLine.h"
#include "design/DetailSection.h"
#include "design/FactGrid.h"
#include "design/FigureGrid.h"
#include "design/PlainText.h"
#include "design/SourcedFigure.h"
#include "design/TokenLabel.h"

#include <QVBoxLayout>

namespace parlane::ModelDetailSections {

namespace {

// The owner must not have a layout yet. Zero margins keep a nested block, such as the catalogue
// prices, flush with the lines around it.
QVBoxLayout* modelDetailSectionsStack(QWidget* owner, int spacing) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Returns the label type rather than QWidget because callers go on to call setSelectable() on it.
// Wrapping is on since descriptions and notes can be longer than the page is wide. A null parent
// is allowed and leaves the label to the caller.
TokenLabel* paragraph(ColorRole role, const QFont& font, const QString& text, QWidget* parent) {
    auto* label = new TokenLabel(role, font, parent);
    label->setPlainText(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

QWidget* descriptionBody(const QString& description) {
    auto* label = paragraph(ColorRole::text2, DesignTokens::font(FontRole::body), description, nullptr);
    label->setSelectable(true);
    label->setObjectName(QStringLiteral("detail-description"));
    return label;
}

// Presence decides, not content: an explorer rule that is an empty string still wins over the
// page's rule. `explorerRules` may be null, in which case the search starts with `pageRules`.
QString categoryToolTip(const QString& category, const QMap<QString, QString>* explorerRules,
                        const QMap<QString, QString>& pageRules) {
    if (explorerRules != nullptr && explorerRules->contains(category)) {
        return explorerRules->value(category);
    }
    if (pageRules.contains(category)) {
        return pageRules.value(category);
    }
    return ModelFacet::categoryLabel(category);
}

// The order is fixed: facts, capabilities, categories, parameters. The fact grid is added even
// when `rows` is empty, while a chip line needs at least one chip. Capabilities arrive as ids
// chosen by the caller; categories and parameters are read from the model.
QWidget* factsBody(const QList<Fact>& rows, const QStringList& capabilities, const AIModel& model,
                   const QMap<QString, QString>* explorerRules, const QMap<QString, QString>& pageRules) {
    auto* body = new QWidget;
    QVBoxLayout* column = modelDetailSectionsStack(body, 14);
    column->addWidget(new FactGrid(rows, 2, body));
    if (!capabilities.isEmpty()) {
        QList<QWidget*> chips;
        for (const QString& id : capabilities) {
            chips.append(
                new ChipLabel(ModelFacet::capabilitySymbol(id), ModelFacet::capabilityLabel(id), false));
        }
        auto* line = new ChipLine(QStringLiteral("Capacités"), chips, body);
        line->setObjectName(QStringLiteral("detail-capabilities"));
        column->addWidget(line);
    }
    if (!model.categories.isEmpty()) {
        QList<QWidget*> chips;
        for (const QString& id : model.categories) {
            auto* chip = new ChipLabel(ModelFacet::categorySymbol(id), ModelFacet::categoryLabel(id), true);
            PlainText::setToolTip(chip, categoryToolTip(id, explorerRules, pageRules));
            chips.append(chip);
        }
        auto* line = new ChipLine(QStringLiteral("Catégories"), chips, body);
        line->setObjectName(QStringLiteral("detail-categories"));
        column->addWidget(line);
    }
    // The catalogue entry is optional, so its presence has to be tested before its parameter list
    // is read.
    if (model.catalog && !model.catalog->supportedParameters.isEmpty()) {
        QList<QWidget*> chips;
        for (const QString& name : model.catalog->supportedParameters) {
            // Parameter names are shown raw, as the identifiers they are, hence the code font and
            // no symbol.
            auto* chip = new ChipLabel(std::nullopt, name, false);
            chip->setTextFont(DesignTokens::codeFont(10.5));
            chips.append(chip);
        }
        auto* line = new ChipLine(QStringLiteral("Paramètres pris en charge"), chips, body);
        line->setObjectName(QStringLiteral("detail-parameters"));
        column->addWidget(line);
    }
    return body;
}

// Never returns null: inputs with nothing to show give an empty body. Parts follow one another
// from the main unit prices down to the notes.
QWidget* pricesBody(const PriceInputs& inputs) {
    auto* body = new QWidget;
    QVBoxLayout* column = modelDetailSectionsStack(body, 12);
    if (!inputs.unitKeys.isEmpty()) {
        QList<QWidget*> figures;
        for (const QString& key : inputs.unitKeys) {
            // An amount that does not read as a number keeps its cell and shows a dash, so the
            // unit is still seen to exist. The key goes along to unitPriceText() because it
            // selects the suffix, such as "/ min" for "perMinute".
            const std::optional<double> amount = inputs.table.value(key).doubleValue();
            figures.append(new SourcedFigure(priceUnitLabel(key),
                                             amount ? unitPriceText(*amount, key) : QStringLiteral("—")));
        }
        column->addWidget(new FigureGrid(figures, body));
    }
    if (inputs.unitName) {
        column->addWidget(paragraph(ColorRole::text2, DesignTokens::font(FontRole::label),
                                    QStringLiteral("Unité\u00A0: ") + *inputs.unitName, body));
    }
    // An object tier in which no figure can be read also gives an empty line and is skipped in the
    // same way.
    for (const JSONValue& tier : inputs.tiers) {
        // A tier that is not an object reads as an empty line: it takes no room.
        if (tierLine(tier).isEmpty()) {
            continue;
        }
        auto* line = paragraph(ColorRole::text2, DesignTokens::uiFont(12), tierLine(tier), body);
        line->setObjectName(QStringLiteral("detail-tier"));
        column->addWidget(line);
    }
    // These amounts are per single unit, unlike the per-million figures above: 0.000003 here
    // corresponds to 3 per million. The caption says so, and catalogUnitPriceText() is used
    // because such small numbers need their own format.
    if (!inputs.catalogPrices.isEmpty()) {
        auto* block = new QWidget(body);
        QVBoxLayout* prices = modelDetailSectionsStack(block, 6);
        prices->addWidget(paragraph(
            ColorRole::muted, DesignTokens::font(FontRole::label),
            QStringLiteral("Prix unitaires du catalogue (USD par unité, tels que publiés)"), block));
        QList<Fact> facts;
        for (const auto& [key, amount] : inputs.catalogPrices) {
            facts.append({key, catalogUnitPriceText(amount), false, true});
        }
        prices->addWidget(new FactGrid(facts, 2, block));
        column->addWidget(block);
    }
    // Both tests are needed: the notes may be absent or present but empty, and an empty paragraph
    // would still take up spacing.
    if (inputs.notes && !inputs.notes->isEmpty()) {
        auto* notes = paragraph(ColorRole::muted, DesignTokens::font(FontRole::label), *inputs.notes, body);
        notes->setSelectable(true);
        column->addWidget(notes);
    }
    return body;
}

// showsParameters() is also true for notes alone; the fact grid then receives an empty list and
// the notes carry the section.
QWidget* parametersSection(const ModelDetail::Params& params) {
    if (!showsParameters(params)) {
        return nullptr;
    }
    auto* body = new QWidget;
    QVBoxLayout* column = modelDetailSectionsStack(body, 8);
    column->addWidget(new FactGrid(parameterRows(params), 2, body));
    for (const QString& note : parameterNotes(params)) {
        column->addWidget(paragraph(ColorRole::muted, DesignTokens::font(FontRole::label), note, body));
    }
    auto* section =
        new DetailSection(QStringLiteral("Paramètres acceptés"), QStringLiteral("Serveur Parlane"), body);
    section->setObjectName(QStringLiteral("detail-section-parameters"));
    return section;
}

} // namespace parlane::ModelDetailSections
