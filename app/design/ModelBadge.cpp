/*
 * Builds its content once, in the constructor, along one of two paths. A model id gives a
 * ModelChip and an early return; without an id, a ModelMark and a text label are laid out instead.
 * Exactly one of m_chip and m_mark is therefore set, and `name` and `provider` go unread when
 * there is an id.
 */
#include "design/ModelBadge.h"

#include "design/DesignTokens.h"
#include "design/ModelChip.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"
#include "models/Provider.h"

#include <QHBoxLayout>
#include <QLabel>

namespace parlane {

ModelBadge::ModelBadge(const QString& name, const std::optional<QString>& provider,
                       const std::optional<QString>& modelId, const IdentityLookup& lookup, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    if (modelId) {
        // The default `lookup` is an empty std::function, which tests false; calling it would
        // throw.
        const ModelIdentity identity = lookup ? lookup(*modelId, false) : ModelIdentity(*modelId);
        ModelChip::Options options;
        options.markSize = markSize;
        options.font = DesignTokens::font(FontRole::label);
        options.showRoute = true;
        options.showCatalogNotice = false;
        options.breathing = false;
        m_chip = new ModelChip(identity, options, this);
        row->addWidget(m_chip);
        setAccessibleName(m_chip->accessibleName());
        return;
    }
    const QString providerName = Provider::displayName(provider);
    // No parent is passed: the row is already the badge's layout, so addWidget() makes the badge
    // the owner.
    m_mark = new ModelMark(provider, providerName, markSize);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    auto* label = new QLabel(this);
    PlainText::setLabelText(label, name);
    label->setFont(DesignTokens::font(FontRole::label));
    TokenPalette::tint(label, QPalette::WindowText, ColorRole::text);
    row->addWidget(label, 1, Qt::AlignVCenter);
    setAccessibleName(QStringLiteral("Modèle ") + name + QStringLiteral(", ") + providerName);
}

} // namespace parlane
