#pragma once
// A model named in passing (message details, usage rows, research steps): by its id, as a small
// model chip with its route; or, without an id, by a name and a provider, as the provider's mark and
// the name.
#include "design/ModelIdentity.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace parlane {

class ModelChip;
class ModelMark;

class ModelBadge : public QWidget {
    Q_OBJECT

public:
    // How a model id becomes an identity (the catalogue store's lookup, asked for the full name).
    // Without one, an id is shown by the identity derived from the id alone.
    using IdentityLookup = std::function<ModelIdentity(const QString& modelId, bool shortName)>;

    static constexpr qreal markSize = 14;
    static constexpr int spacing = 5;

    ModelBadge(const QString& name, const std::optional<QString>& provider,
               const std::optional<QString>& modelId, const IdentityLookup& lookup = {},
               QWidget* parent = nullptr);

    // The chip shown for a model id, or null; the mark shown without one, or null.
    ModelChip* chip() const { return m_chip; }
    ModelMark* mark() const { return m_mark; }

private:
    ModelChip* m_chip = nullptr;
    ModelMark* m_mark = nullptr;
};

} // namespace parlane
