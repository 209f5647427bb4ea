/*
 * These builders turn report and conversation data into new PanelSection widgets, with no state
 * kept between calls. Each section is created without a parent, so the caller must place it in a
 * widget or delete it. Wording and number formats come mostly from ContextTexts, while the
 * catalogue supplies what the report lacks, such as tool descriptions and project names. Optional
 * data usually decides whether a row appears at all.
 */
#include "panels/ReportSections.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/CatalogNotice.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/LocaleFormat.h"
#include "design/ModelChip.h"
#include "design/ModelIdentity.h"
#include "design/SourcedFigure.h"
#include "models/Format.h"
#include "panels/ContextTexts.h"
#include "panels/FileLineList.h"
#include "panels/PanelRow.h"
#include "panels/PanelSection.h"
#include "panels/SourceNote.h"
#include "panels/ToolChipFlow.h"
#include "text/FileSymbols.h"

#include <QGridLayout>

namespace parlane::ReportSections {

namespace {

// The chip's own catalogue notice is switched off because nextModel adds a separate one below the
// chip.
ModelChip* chip(const ModelIdentity& identity, qreal markSize, qreal fontSize) {
    ModelChip::Options options;
    options.markSize = markSize;
    options.font = DesignTokens::uiFont(fontSize, QFont::Medium);
    options.showRoute = true;
    options.showCatalogNotice = false;
    options.breathing = false;
    return new ModelChip(identity, options);
}

ElidedLabel* smallText(const QString& text, ColorRole role) {
    auto* label = new ElidedLabel(text, 1);
    label->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    label->setColorRole(role);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The width is measured after the font is set, or it would fit the default font. It is then
    // fixed to the whole text, so a text set later would not widen the label.
    label->setFixedWidth(label->sizeHint().width());
    return label;
}

} // namespace

ModelIdentity reportIdentity(const ContextReport::Model& model, const CatalogStore& catalog) {
    if (const AIModel* listed = catalog.findModel(model.id)) {
        return ModelIdentity(*listed, false);
    }
    ModelIdentity identity(model.id);
    // From here on the report completes an identity made from the id alone. The name is replaced
    // in every case, while logo, maker and route are replaced only when the report has them,
    // leaving whatever the id gave.
    identity.name = model.displayName;
    if (model.logo) {
        identity.logo = model.logo;
    }
    if (model.creatorName) {
        identity.creatorName = *model.creatorName;
    }
    if (model.route) {
        identity.route = *model.route;
    }
    identity.isCatalogOnly = model.status == QStringLiteral("catalog");
    return identity;
}

PanelSection* nextModel(const ContextReport::Model& model, const CatalogStore& catalog) {
    auto* section = new PanelSection(QStringLiteral("Modèle du prochain tour"));
    section->add(chip(reportIdentity(model, catalog), 16, 13));
    // The report's status decides on the notice, even when the chip's identity came from the
    // catalogue.
    if (model.status == QStringLiteral("catalog")) {
        section->add(new CatalogNotice(false, QStringLiteral("openrouter")));
    }
    section->add(
        new PanelRow(QStringLiteral("Fenêtre de contexte"), ContextTexts::tokensValue(model.contextWindow)));
    // The context window has its row in every case; the output limit has one only when the report
    // gives it.
    if (model.maxOutputTokens) {
        section->add(new PanelRow(QStringLiteral("Sortie maximale"),
                                  ContextTexts::tokensValue(model.maxOutputTokens)));
    }
    return section;
}

PanelSection* measured(const ContextReport::Measured& measured, const CatalogStore& catalog) {
    auto* section = new PanelSection(QStringLiteral("Mesuré · dernière réponse"));
    auto* figures = new QWidget;
    auto* grid = new QGridLayout(figures);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // The figures stay optional, so a missing one reaches ContextTexts::figure as missing and not
    // as 0. Its cell is still created, which keeps the grid at two rows of two.
    const std::pair<QString, std::optional<qint64>> cells[] = {
        {QStringLiteral("Entrée"), measured.inputTokens},
        {QStringLiteral("Sortie"), measured.outputTokens},
        {QStringLiteral("Lus du cache"), measured.cachedTokens},
        {QStringLiteral("Raisonnement"), measured.reasoningTokens},
    };
    for (int index = 0; index < 4; ++index) {
        // The index runs row by row: 0 and 1 fill the first row, 2 goes to row 1, column 0, and 3
        // to row 1, column 1.
        grid->addWidget(new SourcedFigure(cells[index].first, ContextTexts::figure(cells[index].second)),
                        index / 2, index % 2, Qt::AlignLeft | Qt::AlignTop);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    section->add(figures);
    // The model that gave the measured answer can differ from the next turn's, so it has its own,
    // smaller chip.
    if (measured.model) {
        section->add(chip(CatalogIdentity::identity(catalog, measured.model, false), 14, 11.5));
    }
    section->add(new SourceNote(ContextTexts::measuredNote(measured)));
    return section;
}

PanelSection* conversation(const ContextReport::MessageCounts& counts, const ContextReport::Cost& cost,
                           const std::optional<Conversation>& conversation, const CatalogStore& catalog) {
    auto* section = new PanelSection(QStringLiteral("Conversation"));
    section->add(new PanelRow(QStringLiteral("Messages"), ContextTexts::messagesValue(counts)));
    section->add(new PanelRow(QStringLiteral("Coût"), ContextTexts::costValue(cost.conversationUsd)));
    // The note says where the cost comes from, so it must stay directly below the cost row.
    section->add(new SourceNote(ContextTexts::sourceLabel(cost.source)));
    if (conversation) {
        section->add(new PanelRow(QStringLiteral("Créée"), formatPanelDateTime(conversation->createdAt)));
        // The project row needs the catalogue to find the project; otherwise it is left out
        // without a message.
        if (const std::optional<Project> project = catalog.project(conversation->projectId)) {
            section->add(new PanelRow(QStringLiteral("Projet"), project->name));
        }
    }
    return section;
}

QString toolTip(const ContextReport::Tools::Tool& tool, const CatalogStore& catalog) {
    // Only the presence of a description is tested, so one that is present but empty still wins
    // over the category.
    if (const std::optional<ToolInfo> info = catalog.tool(tool.name); info && info->description) {
        return *info->description;
    }
    return tool.category.value_or(tool.name);
}

PanelSection* tools(const ContextReport::Tools& tools, const CatalogStore& catalog) {
    auto* state = smallText(tools.enabled ? QStringLiteral("activés") : QStringLiteral("désactivés"),
                            tools.enabled ? ColorRole::ok : ColorRole::muted);
    auto* section = new PanelSection(QStringLiteral("Outils"), state);
    // With no tools a line of text takes the place of the chips, and the state label in the header
    // still shows.
    if (tools.list.isEmpty()) {
        section->add(smallText(QStringLiteral("Aucun outil déclaré."), ColorRole::muted));
        return section;
    }
    QList<ToolChip> chips;
    chips.reserve(tools.list.size());
    for (const ContextReport::Tools::Tool& tool : tools.list) {
        // The chips keep the report's order and names; the catalogue affects only their tooltips.
        // Every chip carries the same enabled flag, since the report switches the tools as a
        // whole.
        chips.append(ToolChip{tool.name, toolTip(tool, catalog), tools.enabled});
    }
    section->add(new ToolChipFlow(std::move(chips), tools.enabled));
    return section;
}

// An empty list still yields a section, only without lines, so leaving it out is up to the caller.
// The same holds for attachments and artifacts.
PanelSection* files(const QList<ContextReport::File>& files) {
    auto* section = new PanelSection(
        ContextTexts::countedTitle(QStringLiteral("Fichiers dans le contexte"), files.size()));
    QList<FileLine> lines;
    lines.reserve(files.size());
    for (const ContextReport::File& file : files) {
        lines.append(FileLine(file.filename, ContextTexts::fileDetail(file)));
    }
    section->add(new FileLineList(std::move(lines)));
    return section;
}

PanelSection* attachments(const QList<Attachment>& attachments) {
    auto* section =
        new PanelSection(ContextTexts::countedTitle(QStringLiteral("Pièces jointes"), attachments.size()));
    QList<FileLine> lines;
    lines.reserve(attachments.size());
    for (const Attachment& attachment : attachments) {
        // The detail is the formatted size, where files takes its detail from ContextTexts.
        lines.append(FileLine(attachment.filename, Format::bytes(attachment.sizeBytes)));
    }
    section->add(new FileLineList(std::move(lines)));
    return section;
}

PanelSection* artifacts(const QList<Artifact>& artifacts) {
    auto* section =
        new PanelSection(ContextTexts::countedTitle(QStringLiteral("Artefacts"), artifacts.size()));
    QList<FileLine> lines;
    lines.reserve(artifacts.size());
    for (const Artifact& artifact : artifacts) {
        // An artifact is listed by title, which need not end in a file extension, so its symbol is
        // chosen from its type. Version 3 reads "v3".
        lines.append(FileLine(artifact.title, QStringLiteral("v") + QString::number(artifact.version),
                              artifactSymbol(artifact.type)));
    }
    section->add(new FileLineList(std::move(lines)));
    return section;
}

} // namespace parlane::ReportSections
