/*
 * Turns a judge's JSON verdict into an ArenaJudge and finds the letter under which a model was
 * judged. Reading goes through the ArenaRead helpers: a missing text rejects the whole record,
 * while the other members fall back to the values the struct starts with. The order set during
 * parsing also decides the later lookup when one model stands under two letters.
 */
#include "arena/ArenaJudge.h"

#include "arena/ArenaRead.h"

#include <algorithm>

namespace parlane {

QString ArenaJudge::defaultDisclaimer() {
    return QStringLiteral("Évaluation générée par un modèle : une opinion, pas une vérité objective.");
}

std::optional<ArenaJudge> ArenaJudge::parse(const JSONValue* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    std::optional<QString> text = ArenaRead::string(*value, QStringLiteral("text"));
    if (!text) {
        return std::nullopt; // also for anything that is not an object
    }
    ArenaJudge judge;
    judge.text = std::move(*text);
    // An empty "judgeModel" still counts as present and wins over "modelId"; when neither is a
    // string, the initial "?" stays.
    if (std::optional<QString> model = ArenaRead::string(*value, QStringLiteral("judgeModel"))) {
        judge.judgeModel = std::move(*model);
    } else if (std::optional<QString> fallback = ArenaRead::string(*value, QStringLiteral("modelId"))) {
        judge.judgeModel = std::move(*fallback);
    }
    const JSONValue* mapping = value->find(QStringLiteral("mapping"));
    if (const JSONValue::Object* members = mapping != nullptr ? mapping->objectRef() : nullptr) {
        for (auto member = members->begin(); member != members->end(); ++member) {
            if (const QString* modelId = member.value().stringRef()) {
                judge.mapping.append(Label{member.key(), *modelId});
            }
        }
        // The object's own order is already sorted by key; sorting again states the rule.
        std::stable_sort(judge.mapping.begin(), judge.mapping.end(),
                         [](const Label& a, const Label& b) { return a.label < b.label; });
    }
    judge.costUsd = ArenaRead::money(*value, QStringLiteral("costUsd"));
    // An empty string replaces the default notice too; only a missing or non-string member keeps
    // it.
    if (std::optional<QString> disclaimer = ArenaRead::string(*value, QStringLiteral("disclaimer"))) {
        judge.disclaimer = std::move(*disclaimer);
    }
    return judge;
}

std::optional<QString> ArenaJudge::label(const QString& modelId) const {
    // The first match in label order wins: with A and B both mapped to m1, asking for m1 gives A.
    for (const Label& entry : mapping) {
        if (entry.modelId == modelId) {
            return entry.label;
        }
    }
    return std::nullopt;
}

} // namespace parlane
