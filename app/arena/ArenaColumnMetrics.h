#pragma once
// ArenaColumnMetrics: the four figures at the foot of an Arena column (first token, duration, tokens,
// cost) and the estimate's basis line. While the model answers they show the server's estimate for
// the prompt (input only); once it is done, the measured values and where they come from. A figure
// with nothing to say as source gets a single space, so all four keep the same height. A pure value.
#include "arena/ArenaColumn.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct ArenaColumnMetrics {
    struct Figure {
        QString label;
        QString value;
        QString source;
        QString toolTip; // empty: none
        bool operator==(const Figure&) const = default;
    };

    static const QString blank;

    // "1er jeton", "Durée", "Jetons", "Coût", in this order.
    QList<Figure> figures;
    // The estimate's basis, only while the model answers and when the server gave one.
    std::optional<QString> basis;

    static ArenaColumnMetrics of(const ArenaColumn& column);
    // Served by the owner's local inference: route "local", or an id beginning with "local:".
    static bool isLocal(const ArenaColumn& column);

    bool operator==(const ArenaColumnMetrics&) const = default;
};

} // namespace parlane
