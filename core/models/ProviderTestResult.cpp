#include "models/ProviderTestResult.h"

using namespace Qt::StringLiterals;

namespace parlane {

ProviderTestResult ProviderTestResult::read(const JSONValue& answer) {
    ProviderTestResult result;
    if (const JSONValue* ok = answer.find(u"ok"_s); ok != nullptr && ok->boolRef() != nullptr) {
        result.ok = *ok->boolRef();
    }
    if (const JSONValue* message = answer.find(u"message"_s); message != nullptr && message->stringRef()) {
        result.message = *message->stringRef();
    }
    if (const JSONValue* info = answer.find(u"info"_s)) {
        result.info = *info;
    }
    return result;
}

} // namespace parlane
