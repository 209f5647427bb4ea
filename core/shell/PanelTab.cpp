/*
 * Converts panel tabs to their stored names and back. The reverse lookup tries `rawValue` on each
 * listed tab, so a new tab needs both a case in the switch and a place in the list.
 */
#include "shell/PanelTab.h"

namespace parlane {

const QList<PanelTab>& allPanelTabs() {
    static const QList<PanelTab> all = {PanelTab::inspector, PanelTab::timeline, PanelTab::lens,
                                        PanelTab::branches};
    return all;
}

std::optional<PanelTab> panelTabFromRawValue(QStringView text) {
    for (PanelTab tab : allPanelTabs()) {
        if (text == rawValue(tab)) {
            return tab;
        }
    }
    return std::nullopt;
}

QString rawValue(PanelTab tab) {
    switch (tab) {
    case PanelTab::inspector:
        return QStringLiteral("inspector");
    case PanelTab::timeline:
        return QStringLiteral("timeline");
    case PanelTab::lens:
        return QStringLiteral("lens");
    case PanelTab::branches:
        return QStringLiteral("branches");
    }
    // Reached only when a number outside the enumerators was cast to PanelTab.
    return QStringLiteral("inspector");
}

} // namespace parlane
