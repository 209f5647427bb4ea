/*
 * Turns an answer into a panel section in two steps: Facts::of copies out of the message what the
 * section shows, then build makes a row for each fact that is there. build reads only the facts
 * and the catalog, not the message. A fact that is absent leaves no row, so the section's height
 * varies with the answer, and with no facts at all only the titled section is returned.
 */
#include "panels/LastAnswerSection.h"

#include "catalog/CatalogIdentity.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "models/Format.h"
#include "models/Provider.h"
#include "panels/ContextTexts.h"
#include "panels/PanelRow.h"
#include "panels/PanelSection.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane::LastAnswerSection {

namespace {

ElidedLabel* lastAnswerSectionWrapped(const QString& text, qreal size, QFont::Weight weight, ColorRole role) {
    // The limit of 1000 lines is there to let the text wrap in full rather than to cut it.
    auto* label = new ElidedLabel(text, 1000);
    label->setFont(DesignTokens::uiFont(size, weight));
    label->setColorRole(role);
    return label;
}

// The warning symbol before an ignored parameter's name.
class WarnSymbol final : public QWidget {
public:
    WarnSymbol() { setFixedSize(13, 13); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        IconTable::paint(painter, QRectF(rect()), QStringLiteral("exclamationmark.triangle"),
                         DesignTokens::shared().color(ColorRole::warn));
    }
};

QWidget* ignoredLine(const AppliedParameters::Ignored& ignored) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* title = new QHBoxLayout;
    title->setSpacing(4);
    title->addWidget(new WarnSymbol, 0, Qt::AlignVCenter);
    title->addWidget(lastAnswerSectionWrapped(ignored.param + QStringLiteral(" ignoré"), 11.5, QFont::Medium,
                                              ColorRole::warn),
                     1);
    // The symbol and the label have no parent until this call: title was made without a widget,
    // and adding it to the column's layout hands both to block, which then deletes them.
    column->addLayout(title);
    column->addWidget(lastAnswerSectionWrapped(ignored.reason, 10.5, QFont::Normal, ColorRole::muted));
    // The block carries the whole message in one name: for a parameter "top_p" it reads "top_p
    // ignoré, " and then the reason.
    block->setAccessibleName(ignored.param + QStringLiteral(" ignoré, ") + ignored.reason);
    return block;
}

} // namespace

Facts Facts::of(const Message& answer) {
    Facts facts;
    facts.modelId = answer.modelId;
    // Without routing, servedBy and reason stay empty and build leaves out both rows.
    if (answer.routing) {
        facts.servedBy = answer.routing->servedBy;
        facts.reason = answer.routing->reason;
    }
    facts.ttftMs = answer.ttftMs;
    facts.latencyMs = answer.latencyMs;
    facts.costRow = ContextTexts::answerCostRow(answer);
    facts.parameters = answer.appliedParameters();
    return facts;
}

PanelSection* build(const Facts& facts, const CatalogStore& catalog) {
    auto* section = new PanelSection(QStringLiteral("Dernière réponse"));
    // The model is drawn as a chip rather than a label and value, and comes first.
    if (facts.modelId) {
        ModelChip::Options options;
        options.markSize = 14;
        options.font = DesignTokens::uiFont(11.5, QFont::Medium);
        options.showCatalogNotice = false;
        section->add(new ModelChip(CatalogIdentity::identity(catalog, facts.modelId, false), options));
    }
    if (facts.servedBy) {
        section->add(new PanelRow(QStringLiteral("Servi par"), Provider::servedByLabel(*facts.servedBy)));
    }
    // The reason is a sentence, not a value, so it gets a wrapping label across the section
    // instead of a row.
    if (facts.reason) {
        section->add(lastAnswerSectionWrapped(*facts.reason, 11.5, QFont::Medium, ColorRole::text2));
    }
    if (facts.ttftMs) {
        section->add(new PanelRow(QStringLiteral("Premier jeton"), Format::duration(facts.ttftMs)));
    }
    if (facts.latencyMs) {
        section->add(new PanelRow(QStringLiteral("Durée"), Format::duration(facts.latencyMs)));
    }
    if (facts.costRow) {
        section->add(new PanelRow(facts.costRow->first, facts.costRow->second));
    }
    // Applied parameters come first, one row each, then the ignored ones with their reasons. Both
    // loops may be empty, and then nothing is added.
    if (facts.parameters) {
        // JSONValue::Object iterates in key order.
        for (auto entry = facts.parameters->applied.begin(); entry != facts.parameters->applied.end();
             ++entry) {
            // Key order puts "temperature" before "top_p" whatever order they were set in, so the
            // rows keep their places from one answer to the next.
            section->add(new PanelRow(entry.key(), ContextTexts::parameterValue(entry.value())));
        }
        for (const AppliedParameters::Ignored& ignored : facts.parameters->ignored) {
            section->add(ignoredLine(ignored));
        }
    }
    return section;
}

} // namespace parlane::LastAnswerSection
