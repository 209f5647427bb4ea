/*
 * Reads a research plan from JSON, keeping the texts it finds and skipping other elements. parse
 * calls researchStrings once for each of its three lists.
 */
#include "models/ResearchPlan.h"

#include "models/KeyedDecoder.h"

namespace parlane {

QStringList researchStrings(const JSONValue& object, const QString& key) {
    QStringList strings;
    const JSONValue* found = KeyedDecoder(object).present(key);
    if (const JSONValue::Array* elements = found != nullptr ? found->arrayRef() : nullptr) {
        for (const JSONValue& element : *elements) {
            if (const QString* text = element.stringRef()) {
                strings.append(*text);
            }
        }
    }
    return strings;
}

std::optional<ResearchPlan> ResearchPlan::parse(const JSONValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    // The values fill the members by position, so this order must match the struct's declaration.
    ResearchPlan plan{researchStrings(value, QStringLiteral("subquestions")),
                      researchStrings(value, QStringLiteral("queries")),
                      researchStrings(value, QStringLiteral("evidence_needed"))};
    // {"queries": [1, 2]} gives three empty lists and so no plan, which lets ResearchLive keep the
    // plan it already has.
    if (plan.subquestions.isEmpty() && plan.queries.isEmpty() && plan.evidenceNeeded.isEmpty()) {
        return std::nullopt;
    }
    return plan;
}

} // namespace parlane
