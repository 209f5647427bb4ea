#pragma once
// Catalogue models for the picker's tests, built in code with only what the picker reads.
#include "models/AIModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane::test {

struct PickerModelSpec {
    QString id;
    QString route = QStringLiteral("direct");
    bool favorite = false;
    std::optional<int> usedMinutesAgo; // a last use this many minutes before a fixed moment
    QString status = QStringLiteral("verified");
};

inline AIModel pickerModel(const PickerModelSpec& spec) {
    AIModel fields;
    fields.id = spec.id;
    fields.displayName = spec.id;
    fields.available = true;
    fields.status = spec.status;
    fields.favorite = spec.favorite;
    if (spec.usedMinutesAgo) {
        const QDateTime moment(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        fields.lastUsedAt = moment.addSecs(-60 * qint64(*spec.usedMinutesAgo));
    }
    return AIModel::make(fields, {.route = spec.route, .creator = std::nullopt, .creatorName = std::nullopt});
}

} // namespace parlane::test
