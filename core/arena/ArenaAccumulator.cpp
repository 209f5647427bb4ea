/*
 * Folds a comparison's event stream into one column per model. An event is matched against each
 * payload type in turn and routed by model id through columnIndex, which creates a missing column
 * on demand, so a model never announced still gets one. Deltas grow open columns, and a model's
 * result closes its column to later deltas.
 */
#include "arena/ArenaAccumulator.h"

#include <QSet>

#include <algorithm>

namespace parlane {

ArenaAccumulator::ArenaAccumulator(const QStringList& modelIds, const ProviderOf& providerOf) {
    QSet<QString> seen;
    for (const QString& id : modelIds) {
        if (seen.contains(id)) {
            continue;
        }
        seen.insert(id);
        // Ids a, b, a give two columns, a then b. An empty providerOf is tested first because
        // calling an empty std::function throws.
        columns.append(ArenaColumn(id, providerOf ? providerOf(id) : std::nullopt));
    }
}

qsizetype ArenaAccumulator::columnIndex(const QString& modelId) {
    for (qsizetype index = 0; index < columns.size(); ++index) {
        if (columns.at(index).modelId == modelId) {
            return index;
        }
    }
    // Appending may move the list's storage, so a reference into columns taken before this call
    // must not be used after it.
    columns.append(ArenaColumn(modelId));
    return columns.size() - 1;
}

bool ArenaAccumulator::apply(const ArenaEvent& event) {
    // Appends a delta to one field of its model's column, in place.
    const auto append = [this](const QString& model, const QString& delta, QString ArenaColumn::*field) {
        // Tested before the lookup, so an empty delta never creates a column.
        if (delta.isEmpty()) {
            return false;
        }
        ArenaColumn& column = columns[columnIndex(model)];
        if (column.done) {
            return false;
        }
        (column.*field).append(delta);
        return true;
    };
    if (const auto* text = event.as<ArenaEvent::Text>()) {
        return append(text->model, text->delta, &ArenaColumn::text);
    }
    if (const auto* reasoning = event.as<ArenaEvent::Reasoning>()) {
        return append(reasoning->model, reasoning->delta, &ArenaColumn::reasoning);
    }
    if (const auto* start = event.as<ArenaEvent::Start>()) {
        if (start->id) {
            comparisonId = start->id;
        }
        for (const ArenaModelInfo& info : start->models) {
            columns[columnIndex(info.id)].applyInfo(info);
        }
        return true;
    }
    if (const auto* error = event.as<ArenaEvent::ModelError>()) {
        // Leaves done alone: further deltas still append until the result arrives.
        columns[columnIndex(error->model)].error = error->message;
        return true;
    }
    if (const auto* done = event.as<ArenaEvent::ModelDone>()) {
        columns[columnIndex(done->result.modelId)].applyResult(done->result);
        return true;
    }
    if (const auto* done = event.as<ArenaEvent::Done>()) {
        if (done->id) {
            comparisonId = done->id;
        }
        // Columns without a result stay open here; finishAll is what closes them.
        finished = true;
        return true;
    }
    if (const auto* failure = event.as<ArenaEvent::Failure>()) {
        this->failure = failure->message;
        return true;
    }
    return false;
}

void ArenaAccumulator::finishAll() {
    for (ArenaColumn& column : columns) {
        column.done = true;
    }
}

qsizetype ArenaAccumulator::answeredCount() const {
    return std::count_if(columns.cbegin(), columns.cend(),
                         [](const ArenaColumn& column) { return column.isAnswered(); });
}

} // namespace parlane
