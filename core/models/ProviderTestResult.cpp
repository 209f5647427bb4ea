/*
 * Reads the answer of a key test with no failure path: an answer without a usable "ok" counts as a
 * failed test.
 */
#include "models/ProviderTestResult.h"

#include "models/KeyedDecoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

ProviderTestResult ProviderTestResult::read(const JSONValue& answer) {
    const KeyedDecoder fields(answer);
    ProviderTestResult result;
    result.ok = fields.boolean(u"ok"_s).value_or(false);
    result.message = fields.string(u"message"_s).value_or(QString());
    if (const JSONValue* info = fields.member(u"info"_s)) {
        result.info = *info;
    }
    return result;
}

} // namespace parlane
