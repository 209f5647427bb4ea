#pragma once
// The rows of the model comparison table, as pure functions of the compared models: one CompareLine
// per fact, a value per model ("—" where it has none), the most favourable figures of numeric rows
// marked; rows no model has a value for left out.
#include "models/AIModel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parlane {

struct CompareLine {
    QString label;
    QStringList values;
    QSet<int> best; // the highlighted columns; empty on text rows
    bool mono = false;

    bool operator==(const CompareLine&) const = default;
};

using CompareText = std::function<std::optional<QString>(const AIModel&)>;
using CompareNumber = std::function<std::optional<double>(const AIModel&)>;

// A text row; absent when no model has a value.
std::optional<CompareLine> textLine(const QString& label, bool mono, const QList<AIModel>& models,
                                    const CompareText& value);
// A numeric row; absent when no model has a figure. Negative figures show but never compete; with
// fewer than two distinct candidates nothing is highlighted; ties are all highlighted.
std::optional<CompareLine> numberLine(const QString& label, bool lowerIsBetter, const QList<AIModel>& models,
                                      const CompareNumber& number,
                                      const std::function<QString(double)>& text);

// Every row of the table, in display order.
QList<CompareLine> compareLines(const QList<AIModel>& models, const std::optional<QString>& defaultModelId);

// "speed_index" → "Speed Index": the non-empty pieces between underscores, each capitalised.
QString compareSourceTitle(const QString& id);

// The sheet's width: the label column, the model columns and 48 of insets, at most 1010.
int compareWidth(int modelCount, int labelWidth = 178, int columnWidth = 196);

} // namespace parlane
