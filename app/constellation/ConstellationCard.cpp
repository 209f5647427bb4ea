/*
 * Builds one fixed-width column of title, facts and hint, then refills it for each node instead of
 * rebuilding it. The model chip is the one part made later: setNode gets it from showModelChip
 * once a node has a model, and keeps whatever pointer comes back. setNode fills the parts first
 * and measures the column last, because the height depends on the new texts and on which parts are
 * hidden.
 */
#include "constellation/ConstellationCard.h"

#include "constellation/ConstellationFacts.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/ModelChip.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QVBoxLayout>

namespace parlane {

namespace {

FloatSurface::Style cardStyle() {
    return {14, ColorRole::border, 1, true};
}

} // namespace

ConstellationCard::ConstellationCard(ModelBadge::IdentityLookup lookup, QWidget* parent)
    : FloatSurface(cardStyle(), parent)
    , m_lookup(std::move(lookup)) {
    setObjectName(QStringLiteral("constellation-card"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    const QMargins shadow = contentsMargins();
    setFixedWidth(surfaceWidth + shadow.left() + shadow.right());

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(6);
    m_title = new ElidedLabel({}, 2, this);
    m_title->setFont(DesignTokens::font(FontRole::bodyMedium));
    m_title->setColorRole(ColorRole::text);
    m_column->addWidget(m_title);
    m_facts = new ConstellationFacts(this);
    m_column->addWidget(m_facts);
    auto* hint = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::caption2), this);
    hint->setPlainText(QStringLiteral("Double-clic pour ouvrir"));
    m_hint = hint;
    m_column->addWidget(m_hint);
}

QString ConstellationCard::displayTitle(const Constellation::Node& node) {
    return node.title.isEmpty() ? QStringLiteral("Sans titre") : node.title;
}

// Without a model the old chip is kept but hidden, so a non-null m_chip alone does not mean a
// model is shown. isHidden tells only of an explicit hide, so the answer also holds before the
// card itself is on screen.
ModelChip* ConstellationCard::modelChip() const {
    return m_chip != nullptr && !m_chip->isHidden() ? m_chip : nullptr;
}

void ConstellationCard::setNode(const Constellation::Node& node, qint64 links, bool hint) {
    m_nodeId = node.id;
    m_title->setText(displayTitle(node));
    // Index 1 puts the chip between the title and the facts. The result must be stored, since the
    // call may have deleted the chip passed in.
    m_chip = showModelChip(*m_column, 1, m_chip, node.modelId, m_lookup, this);
    m_facts->setNode(node, links);
    setShown(m_hint, hint);
    setAccessibleName(displayTitle(node));
    resize(width(), m_column->totalHeightForWidth(width()));
}

ModelChip* ConstellationCard::showModelChip(QVBoxLayout& column, int index, ModelChip* chip,
                                            const std::optional<QString>& modelId,
                                            const ModelBadge::IdentityLookup& lookup, QWidget* parent) {
    if (!modelId) {
        if (chip != nullptr) {
            chip->hide();
        }
        return chip;
    }
    const ModelIdentity identity = lookup ? lookup(*modelId, false) : ModelIdentity(*modelId);
    // Compares whole identities rather than ids, so a lookup that now names the same model
    // differently also gets a new chip.
    if (chip != nullptr && chip->identity() == identity) {
        setShown(chip, true);
        return chip;
    }
    // Another conversation's model, not a model changing: the new chip comes without a transition.
    delete chip;
    chip = new ModelChip(identity, {14, DesignTokens::font(FontRole::label), true, false, false}, parent);
    column.insertWidget(index, chip, 0, Qt::AlignLeft);
    chip->show(); // a child made after its parent came on screen stays hidden otherwise
    return chip;
}

} // namespace parlane
