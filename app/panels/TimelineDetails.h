#pragma once
// The detail block of a timeline row: the lines a kind of event shows under the row's header (a
// preview, a model, metrics, a status, a file's type and size, an artefact's version, a branch's
// button), each with its style. A plain description that the row measures and draws; pure apart from
// the catalogue lookups of model identities. Main thread only.
#include "design/DesignTokens.h"
#include "design/ModelIdentity.h"
#include "models/TimelineEvent.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

class CatalogStore;

struct TimelineDetailLine {
    enum class Kind {
        text,         // one line, cut at its end
        model,        // one model chip (`to`)
        modelChange,  // from → to, side by side or stacked by the width
        branchButton, // "Ouvrir la branche"
    };
    // How a text line is set.
    enum class Style {
        detail, // 11.5 medium, `text2`
        meta,   // 10.5 regular with figures of equal width
        small,  // 10.5 regular
        status, // 11.5 medium
    };

    Kind kind = Kind::text;
    Style style = Style::detail;
    QString text;
    ColorRole color = ColorRole::text2;
    std::optional<ModelIdentity> from;
    std::optional<ModelIdentity> to;

    static const QFont& font(Style style);
    bool operator==(const TimelineDetailLine&) const = default;
};

namespace TimelineDetails {

inline const QString openBranchTitle = QStringLiteral("Ouvrir la branche");

// Model identities already looked up, by id and name form: a long timeline names few models.
using IdentityCache = QHash<QString, ModelIdentity>;

// The lines of `event`'s kind; `canOpenBranch` adds the branch button to a branch event. With a
// cache, identities are looked up once per id (the caller drops the cache when the catalogue moves).
QList<TimelineDetailLine> lines(const TimelineEvent& event, const CatalogStore& catalog, bool canOpenBranch,
                                IdentityCache* cache = nullptr);

} // namespace TimelineDetails

} // namespace parlane
