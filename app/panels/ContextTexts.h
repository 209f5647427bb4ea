#pragma once
// The texts of the context panel's sections, pure: figures the server did not give read "—", never
// 0; estimated figures start with "≈ ". French, in the fr_CA formats of LocaleFormat.
#include "models/ContextReport.h"
#include "models/JSONValue.h"
#include "models/Message.h"

#include <QString>

#include <optional>
#include <utility>

namespace parlane::ContextTexts {

// A count in the panel's integer format, or "—" when absent.
QString figure(std::optional<qint64> count);
// `count` tokens ("128 000 jetons"), or "—" alone when absent.
QString tokensValue(std::optional<qint64> count);
// The headline of the next request: "≈ " and the grouped count, or "≈ —".
QString estimateHeadline(std::optional<qint64> tokens);
// The gauge's share: the percentage / 100 clamped to 0…1, 0 when absent.
qreal gaugeFraction(std::optional<double> percent);
// "Estimation : <percentage> de la fenêtre de contexte".
QString gaugeAccessibleLabel(std::optional<double> percent);
// "de la fenêtre de 128k jetons".
QString windowNote(qint64 contextWindow);
// "3 (non comptées)".
QString imagesValue(qint64 images);
// Where a figure comes from, as the panel's notes say it: "tokenizer", "provider" and "ledger" in
// French, a detail in parentheses kept ("tokenizer (cl100k)" reads "Compté par le tokeniseur
// (cl100k)"), "Autre source" for any other word; absent when the server gave none or an empty text.
std::optional<QString> sourceLabel(const std::optional<QString>& source);
// The measured record's note: its source (by sourceLabel) and its date, joined by " · " (either alone, or
// empty).
QString measuredNote(const ContextReport::Measured& measured);

// "12 · 6 questions, 5 réponses" when both counts are known, else the grouped total alone.
QString messagesValue(const ContextReport::MessageCounts& counts);
// A dollar amount with 4 decimals below one cent ("—" when absent).
QString costValue(std::optional<double> amountUsd);
// A context file's detail: size, pages, characters and estimated tokens, joined by " · ".
QString fileDetail(const ContextReport::File& file);
// A section title with its count: "Artefacts (3)".
QString countedTitle(const QString& title, qsizetype count);

// The last answer's cost row (label, value): "Coût" and "local · 0 $" for a local model, else
// "Coût facturé"/"Coût estimé" and the amount when a cost is recorded; none otherwise.
std::optional<std::pair<QString, QString>> answerCostRow(const Message& answer);
// An applied parameter's value: a string as it is, anything else as compact JSON ("null" when it
// cannot be written).
QString parameterValue(const JSONValue& value);

} // namespace parlane::ContextTexts
