#include "models/ProviderKeyRemoval.h"

using namespace Qt::StringLiterals;

namespace parlane {

ProviderKeyRemoval ProviderKeyRemoval::read(const JSONValue& answer) {
    ProviderKeyRemoval removal;
    if (const JSONValue* removed = answer.find(u"removed"_s); removed != nullptr && removed->boolRef()) {
        removal.removed = *removed->boolRef();
    }
    if (const JSONValue* fallback = answer.find(u"fallback"_s); fallback != nullptr && fallback->boolRef()) {
        removal.fallback = *fallback->boolRef();
    }
    return removal;
}

} // namespace parlane
