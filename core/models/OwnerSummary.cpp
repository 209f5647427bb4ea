/*
 * Converts the owner's content counts between JSON and a plain record, reading each count through
 * one shared fallback to zero.
 */
#include "models/OwnerSummary.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<OwnerSummary> OwnerSummary::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // Since no count can fail, this test is all that keeps a non-object from decoding as six
    // zeros.
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    auto count = [&](const QString& key) { return fields.decodeLenientInt(key).value_or(0); };
    // Positional: the keys must follow the member order, as swapped counts would still compile.
    return OwnerSummary{
        count(u"conversations"_s), count(u"messages"_s), count(u"projects"_s),
        count(u"memories"_s),      count(u"files"_s),    count(u"file_bytes"_s),
    };
}

JSONValue OwnerSummary::encode() const {
    return KeyedEncoder()
        .set(u"conversations"_s, conversations)
        .set(u"messages"_s, messages)
        .set(u"projects"_s, projects)
        .set(u"memories"_s, memories)
        .set(u"files"_s, files)
        .set(u"file_bytes"_s, fileBytes)
        .value();
}

} // namespace parlane
