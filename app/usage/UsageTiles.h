#pragma once
// The summary tiles of a period with requests: five tiles in one row of equal columns (each at least
// 120 pixels), each a card: the cost with whether it is billed or estimated, the requests and their
// errors, the input and output tokens, and the average latency with the time to the first token.
#include "models/UsageReport.h"
#include "usage/UsageTile.h"

#include <QList>
#include <QWidget>

namespace parlane {

class UsageTiles : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnMinimumWidth = 120;
    static constexpr int spacing = 12;

    explicit UsageTiles(const UsageReport& report, QWidget* parent = nullptr);

    QList<UsageTile*> tileWidgets() const { return m_tiles; }

    // ---- the rules, pure ----
    static QList<UsageTile::Content> tiles(const UsageReport& report);
    // "estimé" without a billed part, "facturé" without an estimated one, else both amounts:
    // "1.20 $ facturé · 0.35 $ estimé".
    static QString costBasisLabel(const UsageReport& report);

private:
    QList<UsageTile*> m_tiles;
};

} // namespace parlane
