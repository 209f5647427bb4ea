#pragma once
// ConstellationCard: the floating card the canvas shows beside the hovered conversation: its title
// on at most two lines, its model, its facts and, when asked, the hint that a double click opens it.
// The canvas places it; it takes no clicks or hover, so the pointer keeps working the graph beneath.
#include "design/FloatSurface.h"
#include "design/ModelBadge.h"
#include "models/Constellation.h"

class QLabel;
class QVBoxLayout;

namespace parlane {

class ConstellationFacts;
class ElidedLabel;
class ModelChip;

class ConstellationCard : public FloatSurface {
    Q_OBJECT

public:
    // The surface's width; the widget is wider by the room its shadow takes.
    static constexpr int surfaceWidth = 250;

    // `lookup` names models (the catalogue's identities); without it a model is named from its id.
    explicit ConstellationCard(ModelBadge::IdentityLookup lookup = {}, QWidget* parent = nullptr);

    // Shows `node`, linked to `links` conversations, and sizes the card to it.
    void setNode(const Constellation::Node& node, qint64 links, bool hint = true);
    const std::optional<QString>& nodeId() const { return m_nodeId; }

    // The parts, for tests.
    ElidedLabel* titleLabel() const { return m_title; }
    // Null while the node has no model.
    ModelChip* modelChip() const;
    ConstellationFacts* facts() const { return m_facts; }
    QLabel* hintLabel() const { return m_hint; }

    // The title shown: the node's, or "Sans titre".
    static QString displayTitle(const Constellation::Node& node);
    // Shows the chip of `modelId` at `index` of `column` (the list's selection names its model the
    // same way): `chip` when it already shows that model, else a new chip in its place; hidden
    // without a model. Returns the chip now in use (null when there never was one).
    static ModelChip* showModelChip(QVBoxLayout& column, int index, ModelChip* chip,
                                    const std::optional<QString>& modelId,
                                    const ModelBadge::IdentityLookup& lookup, QWidget* parent);

private:
    ModelBadge::IdentityLookup m_lookup;
    std::optional<QString> m_nodeId;
    QVBoxLayout* m_column = nullptr;
    ElidedLabel* m_title = nullptr;
    ModelChip* m_chip = nullptr;
    ConstellationFacts* m_facts = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace parlane
