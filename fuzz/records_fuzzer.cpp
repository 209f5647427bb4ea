// Any JSON as each record of the server's answers, chosen by the first byte. A record that decodes
// and can be written back (everything the cache stores) must write JSON that decodes to an equal
// record, through text as the cache keeps it: nothing the server sent is changed on its way.
#include "FuzzSupport.h"

#include "cache/PendingDraft.h"
#include "cache/SyncChange.h"
#include "cache/SyncFeed.h"
#include "models/AIModel.h"
#include "models/AppliedParameters.h"
#include "models/Artifact.h"
#include "models/Attachment.h"
#include "models/AuthEvent.h"
#include "models/AuthState.h"
#include "models/CatalogInfo.h"
#include "models/Conversation.h"
#include "models/ConversationDetail.h"
#include "models/DeviceSession.h"
#include "models/HealthReport.h"
#include "models/LensList.h"
#include "models/LensSource.h"
#include "models/LogoRegistryInfo.h"
#include "models/Memory.h"
#include "models/Message.h"
#include "models/MessagePart.h"
#include "models/MessageStatus.h"
#include "models/ModelCatalog.h"
#include "models/ModelDetail.h"
#include "models/OwnerSummary.h"
#include "models/Passkey.h"
#include "models/PasskeyOverview.h"
#include "models/Preset.h"
#include "models/Project.h"
#include "models/Prompt.h"
#include "models/ProviderInfo.h"
#include "models/ProvidersOverview.h"
#include "models/RouteSuggestion.h"
#include "models/Routing.h"
#include "models/SearchHit.h"
#include "models/ServerSettings.h"
#include "models/SiblingCount.h"
#include "models/StoredLens.h"
#include "models/TimelineEvent.h"
#include "models/TokenUsage.h"
#include "models/ToolCall.h"
#include "models/ToolInfo.h"
#include "models/UsageReport.h"
#include "shell/Destination.h"

#include <functional>

using namespace parlane;
using parlane::fuzz::require;

namespace {

// One fixed instant for the decoders that take a reference time. Both decodes of a round trip
// receive the same value, so a record with time-dependent fields cannot differ merely because the
// clock moved between them, and a saved input replays the same way.
const QDateTime& now() {
    static const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1'741'356'309'000, Qt::UTC);
    return instant;
}

// The choice is made at compile time: a record whose decode() accepts a time gets now(), any other
// is called with the value alone. A type offering both forms takes the timed one.
template <typename T> Result<T> decodeRecord(const JSONValue& value) {
    if constexpr (requires { T::decode(value, now()); }) {
        return T::decode(value, now());
    } else {
        return T::decode(value);
    }
}

// The first decode runs for any T. The write-back half is compiled only for types with a const
// encode(), so for the others the check is just that decoding arbitrary JSON ends in a value or an
// error.
template <typename T> void roundTrip(const JSONValue& value) {
    const Result<T> first = decodeRecord<T>(value);
    if constexpr (requires(const T& record) { record.encode(); }) {
        // A refusal is a normal outcome for arbitrary JSON and leaves nothing to compare.
        if (!first) {
            return;
        }
        // Going through bytes brings the JSON writer and parser into the check; passing the
        // encoded value straight to decode would skip both.
        const Result<QByteArray> text = first->encode().encodedData();
        require(text.ok());
        const std::optional<JSONValue> reread = JSONValue::parse(*text);
        require(reread.has_value());
        const Result<T> second = decodeRecord<T>(*reread);
        require(second.ok());
        // Records are compared, not texts, so the input may differ from the written JSON in
        // spacing.
        require(*second == *first);
    }
}

using Check = std::function<void(const JSONValue&)>;

// Built once, on the first call. The position in the list decides which record an input reaches,
// so inserting, moving or removing an entry makes saved inputs exercise other records. With these
// 43 entries a first byte of 45 gives index 2, which is Message.
const QList<Check>& checks() {
    static const QList<Check> all = {
        roundTrip<Conversation>,     roundTrip<ConversationDetail>,
        roundTrip<Message>,          roundTrip<MessagePart>,
        roundTrip<MessageStatus>,    roundTrip<Artifact>,
        roundTrip<Attachment>,       roundTrip<ToolCall>,
        roundTrip<TokenUsage>,       roundTrip<Routing>,
        roundTrip<SiblingCount>,     roundTrip<AppliedParameters>,
        roundTrip<ModelCatalog>,     roundTrip<AIModel>,
        roundTrip<CatalogInfo>,      roundTrip<Preset>,
        roundTrip<Prompt>,           roundTrip<Project>,
        roundTrip<Memory>,           roundTrip<ServerSettings>,
        roundTrip<UsageReport>,      roundTrip<ModelDetail>,
        roundTrip<ProviderInfo>,     roundTrip<ProvidersOverview>,
        roundTrip<PasskeyOverview>,  roundTrip<Passkey>,
        roundTrip<AuthEvent>,        roundTrip<AuthState>,
        roundTrip<DeviceSession>,    roundTrip<HealthReport>,
        roundTrip<OwnerSummary>,     roundTrip<SearchHit>,
        roundTrip<ToolInfo>,         roundTrip<RouteSuggestion>,
        roundTrip<LogoRegistryInfo>, roundTrip<StoredLens>,
        roundTrip<LensSource>,       roundTrip<LensList>,
        roundTrip<TimelineEvent>,    roundTrip<SyncFeed>,
        roundTrip<SyncChange>,       roundTrip<PendingDraft>,
        roundTrip<Destination>,
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no record to choose, and size - 1 would wrap around to a huge
    // length.
    if (size == 0) {
        return 0;
    }
    const std::optional<JSONValue> value = JSONValue::parse(fuzz::bytesOf(data + 1, size - 1));
    if (!value) {
        return 0;
    }
    // The modulo maps any byte onto a valid index: 255 % 43 is 40, SyncChange.
    checks()[data[0] % checks().size()](*value);
    return 0;
}
