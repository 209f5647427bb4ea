#pragma once
// ResearchDepth: how far a deep-research run digs. Travels as its wire string; any other text is no
// depth at all (stored runs keep their depth as raw text for that reason).
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

// Cases in display order.
enum class ResearchDepth { quick, standard, deep };

// Every case, in display order.
const QList<ResearchDepth>& allResearchDepths();

// The case whose wire string is exactly `text` (case-sensitive); absent otherwise.
std::optional<ResearchDepth> researchDepthFromRawValue(QStringView text);

// "quick", "standard" or "deep".
QString rawValue(ResearchDepth depth);

} // namespace parlane
