/*
 * Folds the events of a research run into one state that can be shown while the run goes on. A
 * factory seeds the state from a question or a stored run, then apply picks one handler by event
 * name; the handler updates the members and returns what there is to publish. Each event builds on
 * what earlier ones left, so events must be applied in the order they arrive. Texts of the wrong
 * JSON kind are treated as absent.
 */
#include "models/ResearchLive.h"

#include "models/KeyedDecoder.h"

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

// A key read as a text: another kind of value counts as absent.
std::optional<QString> text(const JSONValue& data, const QString& key) {
    const JSONValue* found = data.find(key);
    const QString* value = found != nullptr ? found->stringRef() : nullptr;
    return value != nullptr ? std::optional<QString>(*value) : std::nullopt;
}

std::optional<qint64> integer(const JSONValue& data, const QString& key) {
    const JSONValue* found = data.find(key);
    return found != nullptr ? found->intValue() : std::nullopt;
}

// The flags follow the order of Effect's members: announce is true, reportGrew is false.
constexpr ResearchLive::Effect announced{true, false};

} // namespace

ResearchLive ResearchLive::forNewRun(const QString& question, const QString& modelId) {
    ResearchLive live;
    live.question = question;
    live.modelId = modelId;
    return live;
}

ResearchLive ResearchLive::forStoredRun(const ResearchRun& run, bool resumed) {
    ResearchLive live;
    live.id = run.id;
    live.conversationId = run.conversationId;
    live.question = run.question;
    // A stored run without a model holds an empty text, so this optional has a value even then.
    live.modelId = run.modelId;
    live.resumed = resumed;
    return live;
}

ResearchLive::Effect ResearchLive::apply(const QString& event, const JSONValue& data, QString* reportSink) {
    if (event == u"text") {
        return applyText(data, reportSink != nullptr ? *reportSink : report); // by far the most frequent
    }
    if (event == u"source") {
        return applySource(data);
    }
    if (event == u"evidence") {
        return applyEvidence(data);
    }
    if (event == u"step") {
        return applyStep(data);
    }
    if (event == u"start") {
        return applyStart(data);
    }
    if (event == u"done") {
        return applyDone(data);
    }
    if (event == u"error") {
        return applyError(data);
    }
    return {};
}

// With 2 phases complete, reach(3) returns true once and then false; a late reach(1) changes
// nothing. applyText relies on the result to announce only a real move.
bool ResearchLive::reach(int phases) {
    if (completedPhases >= phases) {
        return false;
    }
    completedPhases = phases;
    return true;
}

// Only the members the event carries are replaced, so what the factory seeded survives a sparse
// "start". Phases, plan, sources and report are left as they stand, which matters when a run
// starts again on the same state.
ResearchLive::Effect ResearchLive::applyStart(const JSONValue& data) {
    if (std::optional<QString> value = text(data, QStringLiteral("id"))) {
        id = std::move(value);
    }
    if (std::optional<QString> value = text(data, QStringLiteral("conversationId"))) {
        conversationId = std::move(value);
    }
    if (std::optional<QString> value = text(data, QStringLiteral("model"))) {
        modelId = std::move(value);
    }
    if (std::optional<QString> value = text(data, QStringLiteral("question"))) {
        question = std::move(*value);
    }
    const JSONValue* resumedValue = data.find(QStringLiteral("resumed"));
    if (const bool* flag = resumedValue != nullptr ? resumedValue->boolRef() : nullptr) {
        resumed = *flag;
    }
    // A run that starts (again) has no end yet.
    error.reset();
    finalStatus.reset();
    return announced;
}

// Steps raise the count to 3 at most; the fourth phase is completed by applyDone alone. An unknown
// step moves nothing but is still announced.
ResearchLive::Effect ResearchLive::applyStep(const JSONValue& data) {
    const std::optional<QString> step = text(data, QStringLiteral("step"));
    if (step == u"plan") {
        reach(1);
        const JSONValue* detail = data.find(QStringLiteral("detail"));
        const JSONValue* planValue = detail != nullptr ? detail->find(QStringLiteral("plan")) : nullptr;
        if (planValue != nullptr) {
            // A plan that cannot be read leaves the earlier one in place.
            if (std::optional<ResearchPlan> read = ResearchPlan::parse(*planValue)) {
                plan = std::move(read);
            }
        }
    } else if (step == u"discovery") {
        reach(2);
    } else if (step == u"extraction" || step == u"synthesis") {
        reach(3);
    }
    return announced;
}

ResearchLive::Effect ResearchLive::applySource(const JSONValue& data) {
    std::optional<ResearchSource> source = ResearchSource::parse(data);
    if (!source) {
        return {};
    }
    // Copied out because the source is moved into the list at the end, while the lambda and the
    // search still need its number.
    const qint64 n = source->n;
    const auto same = [n](const ResearchSource& held) { return held.n == n; };
    const auto first = std::find_if(sources.begin(), sources.end(), same);
    if (!source->evidenceCount && first != sources.end()) {
        source->evidenceCount = first->evidenceCount; // an update keeps the count learnt earlier
    }
    // Removal invalidates the iterator found above, so the earlier count has to be taken before
    // this line. Replacing number 2 in 1, 2, 4 leaves 1, 4, and the search below then inserts at
    // index 1.
    sources.removeIf(same);
    // The list stays sorted: the new source goes after every smaller or equal number.
    const auto place =
        std::upper_bound(sources.begin(), sources.end(), n,
                         [](qint64 number, const ResearchSource& held) { return number < held.n; });
    sources.insert(place - sources.begin(), std::move(*source));
    return announced;
}

// Evidence for a number not in the list is dropped, not kept for a source that comes later.
ResearchLive::Effect ResearchLive::applyEvidence(const JSONValue& data) {
    const std::optional<qint64> n = integer(data, QStringLiteral("n"));
    if (!n) {
        return {};
    }
    for (ResearchSource& source : sources) {
        if (source.n == *n) {
            // A missing or unreadable count clears the one held before, and the change is still
            // announced.
            source.evidenceCount = integer(data, QStringLiteral("count"));
            return announced;
        }
    }
    return {};
}

ResearchLive::Effect ResearchLive::applyText(const JSONValue& data, QString& sink) {
    const JSONValue* delta = data.find(QStringLiteral("delta"));
    const QString* piece = delta != nullptr ? delta->stringRef() : nullptr;
    if (piece == nullptr) {
        return {};
    }
    sink.append(*piece);
    // The first delta usually raises the phases to 3 and asks for an announcement; later ones
    // report only that the text grew, so a long report does not announce the state for each piece.
    return Effect{reach(3), true};
}

ResearchLive::Effect ResearchLive::applyDone(const JSONValue& data) {
    completedPhases = phaseCount;
    const JSONValue* cost = data.find(QStringLiteral("costUsd"));
    costUsd = cost != nullptr ? cost->doubleValue() : std::nullopt;
    // Infinity and NaN are dropped. A NaN would also make the state unequal to its own copy, since
    // NaN never equals itself.
    if (costUsd && !std::isfinite(*costUsd)) {
        costUsd.reset();
    }
    finalStatus = text(data, QStringLiteral("status")).value_or(QStringLiteral("complete"));
    if (std::optional<QString> value = text(data, QStringLiteral("conversationId"))) {
        conversationId = std::move(value);
    }
    return announced;
}

// The phase count stays where the run stopped. Both members always receive a text, so a failed run
// can be recognised even when the event carries no data.
ResearchLive::Effect ResearchLive::applyError(const JSONValue& data) {
    error = text(data, QStringLiteral("message")).value_or(QStringLiteral("Erreur"));
    finalStatus = text(data, QStringLiteral("status")).value_or(QStringLiteral("error"));
    return announced;
}

} // namespace parlane
