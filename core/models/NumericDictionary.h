#pragma once
// numericDictionary: the numeric entries of a free-form JSON object (catalogue prices, benchmark figures).
#include "models/JSONValue.h"

#include <QMap>
#include <QString>

namespace parlane {

// Every entry that reads as a number (a JSON number or a numeric text), negatives and zero included,
// under its key; every other entry is dropped. Non-finite numbers ("nan", "inf" texts) are dropped too:
// the result is stored and encoded, and no JSON text can hold them.
QMap<QString, double> numericDictionary(const JSONValue::Object& object);

} // namespace parlane
