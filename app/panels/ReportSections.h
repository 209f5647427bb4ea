#pragma once
// The sections of the context panel built from the server's report and the chat's conversation:
// the next turn's model, the measured last answer, the conversation's totals, the tools, and the
// three file lists. Each call builds one section; the panel rebuilds a section only when what it
// shows changed.
#include "models/Artifact.h"
#include "models/Attachment.h"
#include "models/ContextReport.h"
#include "models/Conversation.h"

#include <QList>

#include <optional>

namespace parlane {

class CatalogStore;
class PanelSection;
struct ModelIdentity;

namespace ReportSections {

// The identity of the report's model: the catalogue's model with that exact id, else one built from
// the id with the report's name, logo, maker, route and catalogue status.
ModelIdentity reportIdentity(const ContextReport::Model& model, const CatalogStore& catalog);

// "Modèle du prochain tour".
PanelSection* nextModel(const ContextReport::Model& model, const CatalogStore& catalog);
// "Mesuré · dernière réponse".
PanelSection* measured(const ContextReport::Measured& measured, const CatalogStore& catalog);
// "Conversation": the counts and cost of the report; the creation date and project of the chat's
// conversation, when it has one.
PanelSection* conversation(const ContextReport::MessageCounts& counts, const ContextReport::Cost& cost,
                           const std::optional<Conversation>& conversation, const CatalogStore& catalog);
// "Outils", with "activés" or "désactivés" at the right.
PanelSection* tools(const ContextReport::Tools& tools, const CatalogStore& catalog);
// "Fichiers dans le contexte (N)", "Pièces jointes (N)", "Artefacts (N)".
PanelSection* files(const QList<ContextReport::File>& files);
PanelSection* attachments(const QList<Attachment>& attachments);
PanelSection* artifacts(const QList<Artifact>& artifacts);

// A tool chip's tooltip: the server tool's description, else the report's category, else the name.
QString toolTip(const ContextReport::Tools::Tool& tool, const CatalogStore& catalog);

} // namespace ReportSections

} // namespace parlane
