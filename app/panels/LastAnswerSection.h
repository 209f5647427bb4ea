#pragma once
// "Dernière réponse": how the chat's last answer was produced (model, who served it and why, the
// timings, the cost, the parameters applied or ignored). Read from the chat's messages, the live
// answer included, so it follows an answer while it streams.
#include "models/AppliedParameters.h"
#include "models/Message.h"

#include <QString>

#include <optional>
#include <utility>

namespace parlane {

class CatalogStore;
class PanelSection;

namespace LastAnswerSection {

// What the section shows of a message: two messages with equal facts show the same section (a
// growing answer text changes nothing here).
struct Facts {
    std::optional<QString> modelId;
    std::optional<QString> servedBy;
    std::optional<QString> reason;
    std::optional<qint64> ttftMs;
    std::optional<qint64> latencyMs;
    std::optional<std::pair<QString, QString>> costRow;
    std::optional<AppliedParameters> parameters;

    static Facts of(const Message& answer);
    bool operator==(const Facts&) const = default;
};

PanelSection* build(const Facts& facts, const CatalogStore& catalog);

} // namespace LastAnswerSection

} // namespace parlane
