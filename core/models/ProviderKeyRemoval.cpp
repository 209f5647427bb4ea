/*
 * Reads the answer of a key removal with no failure path: an answer lacking both flags means
 * removed, without fallback.
 */
#include "models/ProviderKeyRemoval.h"

#include "models/KeyedDecoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

ProviderKeyRemoval ProviderKeyRemoval::read(const JSONValue& answer) {
    const KeyedDecoder fields(answer);
    return ProviderKeyRemoval{fields.boolean(u"removed"_s).value_or(true),
                              fields.boolean(u"fallback"_s).value_or(false)};
}

} // namespace parlane
