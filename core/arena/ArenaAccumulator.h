#pragma once
// ArenaAccumulator: the fold of one comparison run's events into one column per model. Columns come
// in the order of the requested ids, then any model first met later in the stream; no two columns
// share a model id. Deltas grow their column's text in place (O(delta): the column list is not
// copied); a delta after its model's result is dropped, so the final text is the streamed text or the
// result's. A value: copies are independent.
#include "arena/ArenaColumn.h"
#include "arena/ArenaEvent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parlane {

struct ArenaAccumulator {
    // The provider a model id starts its column with (the catalogue's, absent when unknown).
    using ProviderOf = std::function<std::optional<QString>(const QString& modelId)>;

    QList<ArenaColumn> columns;
    // Announced by "start" or "done".
    std::optional<QString> comparisonId;
    // "done" arrived.
    bool finished = false;
    // The message of the last "error" frame.
    std::optional<QString> failure;

    // No columns: the idle state.
    ArenaAccumulator() = default;
    // One open column per requested id (repeats dropped), with the provider `providerOf` gives.
    ArenaAccumulator(const QStringList& modelIds, const ProviderOf& providerOf);

    // The index of `modelId`'s column, a new one at the end when there is none.
    qsizetype columnIndex(const QString& modelId);
    // Folds one event in; false when nothing the screen shows can have changed (an unknown event, an
    // empty delta, a delta for a finished model).
    bool apply(const ArenaEvent& event);
    // Every column done; nothing else changes.
    void finishAll();
    // The columns done, without an error and with text.
    qsizetype answeredCount() const;

    bool operator==(const ArenaAccumulator&) const = default;
};

} // namespace parlane
