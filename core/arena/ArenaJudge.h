#pragma once
// ArenaJudge: a judge model's verdict on the anonymised answers of a comparison, with the mapping
// from the letters it saw to the models that wrote them.
#include "models/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct ArenaJudge {
    // One letter under which the judge saw an answer, and the model that wrote it.
    struct Label {
        QString label;
        QString modelId;
        bool operator==(const Label&) const = default;
    };

    static QString defaultDisclaimer();

    QString judgeModel = QStringLiteral("?");
    QString text;
    // Sorted by label, ascending.
    QList<Label> mapping;
    std::optional<double> costUsd;
    QString disclaimer = defaultDisclaimer();

    // Absent unless `value` (null: no member) is an object whose "text" is a string (empty allowed).
    // The judge model is "judgeModel", else "modelId", else "?"; the mapping keeps the members whose
    // value is a string.
    static std::optional<ArenaJudge> parse(const JSONValue* value);

    // The letter the judge gave `modelId`'s answer; absent when the mapping does not name it.
    std::optional<QString> label(const QString& modelId) const;

    bool operator==(const ArenaJudge&) const = default;
};

} // namespace parlane
