/*
 * Reads a stored research run from JSON and puts its sources in order. parse gives up at once
 * without an id, then fills the other fields one by one and leaves the plan, steps and sources to
 * their own readers. Entries of the nested lists that cannot be read are dropped without failing
 * the run.
 */
#include "models/ResearchRun.h"

#include "models/KeyedDecoder.h"

#include <algorithm>

namespace parlane {

namespace {

// An array of {"step": "plan"} and {"step": 3} gives just "plan", so positions here may differ
// from those in the JSON.
QStringList stepsOf(const KeyedDecoder& fields) {
    QStringList steps;
    const JSONValue* found = fields.present(QStringLiteral("steps"));
    if (const JSONValue::Array* elements = found != nullptr ? found->arrayRef() : nullptr) {
        for (const JSONValue& element : *elements) {
            const JSONValue* step = element.find(QStringLiteral("step"));
            if (const QString* text = step != nullptr ? step->stringRef() : nullptr) {
                steps.append(*text);
            }
        }
    }
    return steps;
}

QList<ResearchSource> sourcesOf(const KeyedDecoder& fields) {
    QList<ResearchSource> sources;
    const JSONValue* found = fields.present(QStringLiteral("sources"));
    if (const JSONValue::Array* elements = found != nullptr ? found->arrayRef() : nullptr) {
        for (const JSONValue& element : *elements) {
            if (std::optional<ResearchSource> source = ResearchSource::parse(element)) {
                sources.append(std::move(*source));
            }
        }
    }
    // Sources that share a number are all kept, whereas ResearchLive holds one for each number.
    // Sorting comes last because the array may arrive in any order.
    sortResearchSources(sources);
    return sources;
}

} // namespace

// The comparison has to stay strict, as the standard sort requires. Numbers 3, 1, 3 come out as 1,
// 3, 3, with the 3 that was first still ahead of the other.
void sortResearchSources(QList<ResearchSource>& sources) {
    std::stable_sort(sources.begin(), sources.end(),
                     [](const ResearchSource& a, const ResearchSource& b) { return a.n < b.n; });
}

std::optional<ResearchRun> ResearchRun::parse(const JSONValue& value, const std::optional<QString>& live) {
    const KeyedDecoder fields(value);
    // This also turns away a value that is not an object, since no id can be read from it.
    std::optional<QString> id = fields.string(QStringLiteral("id"));
    if (!id) {
        return std::nullopt;
    }
    ResearchRun run;
    run.id = std::move(*id);
    run.conversationId = fields.string(QStringLiteral("conversation_id"));
    run.question = fields.string(QStringLiteral("question")).value_or(QString());
    run.modelId = fields.string(QStringLiteral("model_id")).value_or(QString());
    run.status = fields.string(QStringLiteral("status")).value_or(QStringLiteral("?"));
    run.depth = fields.string(QStringLiteral("depth"));
    run.costUsd = fields.decodeLenientDouble(QStringLiteral("cost_usd"));
    run.error = fields.string(QStringLiteral("error"));
    run.createdAt = fields.date(QStringLiteral("created_at"));
    run.completedAt = fields.date(QStringLiteral("completed_at"));
    run.sourceCount = fields.decodeLenientInt(QStringLiteral("source_count"));
    // The test is for presence, not content: an empty text passed by the caller still wins over
    // the object's own key.
    run.live = live ? live : fields.string(QStringLiteral("live"));
    if (const JSONValue* plan = fields.present(QStringLiteral("plan"))) {
        // A plan without any usable text leaves the field absent, as if the key were missing.
        run.plan = ResearchPlan::parse(*plan);
    }
    run.steps = stepsOf(fields);
    run.sources = sourcesOf(fields);
    run.report = fields.string(QStringLiteral("report_md"));
    return run;
}

} // namespace parlane
