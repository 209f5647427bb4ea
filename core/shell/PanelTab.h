#pragma once
// PanelTab: the tabs of a chat window's side panel, kept by their raw values. Their titles and
// symbols belong to the side panel's tab bar.
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

enum class PanelTab { inspector, timeline, lens, branches };

const QList<PanelTab>& allPanelTabs();

// The tab whose raw value is exactly `text`; absent otherwise.
std::optional<PanelTab> panelTabFromRawValue(QStringView text);

// "inspector", "timeline", "lens", "branches".
QString rawValue(PanelTab tab);

} // namespace parlane
