// Any bytes through the JSON reader, then the decoders of the largest answers: a conversation's
// detail, the model catalogue and a chat event. Whatever reads must write back and read again to
// the same value; no decoder may crash, whatever shape the value has.
#include "FuzzSupport.h"

#include "models/ConversationDetail.h"
#include "models/JSONValue.h"
#include "models/ModelCatalog.h"
#include "streaming/ChatEvent.h"

#include <array>

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    const std::optional<JSONValue> value = JSONValue::parse(bytes);
    if (!value) {
        return 0;
    }
    const Result<QByteArray> written = value->encodedData();
    require(written.ok()); // a parsed value never holds a non-finite number
    const std::optional<JSONValue> reread = JSONValue::parse(*written);
    require(reread.has_value() && *reread == *value);

    static const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'741'356'309'000, Qt::UTC);
    (void)ConversationDetail::decode(*value, now);
    (void)ModelCatalog::decode(*value);
    // The event's data is the JSON text; its name is one the stream uses, chosen by the length.
    static const std::array<const char*, 19> names = {
        "conversation", "start",  "tool_call", "tool_result", "part",    "artifacts", "usage",
        "followups",    "status", "meta",      "title",       "warning", "error",     "done",
        "resync",       "end",    "text",      "reasoning",   "run"};
    (void)ChatEvent::decode(QString::fromLatin1(names[size % names.size()]), QString::fromUtf8(bytes));
    return 0;
}
