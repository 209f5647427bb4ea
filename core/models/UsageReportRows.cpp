// The rows of the usage report's lists and their identities.
#include "models/UsageReport.h"

#include "models/FiniteNumber.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <charconv>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// Seconds since 1970 as the shortest text that reads back to the same double, in fixed notation
// (never an exponent, whose sign would put a hyphen inside the number), with a fraction always
// present: 86400 → "86400.0", 86400.25 → "86400.25".
QString secondsText(const QDateTime& date) {
    // A floating division keeps the milliseconds as a fraction: 86400250 ms gives 86400.25. A date
    // before 1970 gives a negative number, whose text begins with a minus sign.
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    // A 64-bit count of milliseconds divided by 1000 stays below 1e16 in size, and the shortest
    // text of such a double has at most 17 significant digits. So 64 characters are enough and the
    // error code is not looked at.
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, seconds,
                                                       std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length has to come from the end pointer it
    // returns.
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    if (!text.contains(u'.')) {
        text += u".0"_s;
    }
    return text;
}

} // namespace

// Only a value that is not an object fails the row. A field that yields nothing takes a default,
// except the day, which stays absent: {} decodes to no day, provider "?", cost 0 and 0 requests.
Result<UsageReport::Daily> UsageReport::Daily::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    return Daily{
        fields.date(u"day"_s),
        fields.string(u"provider"_s).value_or(u"?"_s),
        fields.decodeLenientDouble(u"cost"_s).value_or(0),
        fields.decodeLenientInt(u"requests"_s).value_or(0),
    };
}

// Writes the keys that decode reads, so a key renamed in one must be renamed in the other. JSON
// has no notation for NaN or infinity, so the cost passes through finiteOrAbsent first.
JSONValue UsageReport::Daily::encode() const {
    return KeyedEncoder()
        .set(u"day"_s, day)
        .set(u"provider"_s, provider)
        .set(u"cost"_s, finiteOrAbsent(cost))
        .set(u"requests"_s, requests)
        .value();
}

// Built from the day and the provider alone, so a row keeps its identity when its cost or request
// count changes. Provider "x" gives "86400.0-x" for a day at 86400 s, and "?-x" without a day.
QString UsageReport::Daily::identity() const {
    return (day ? secondsText(*day) : u"?"_s) + u'-' + provider;
}

// avg_latency is the one number without a default: a missing latency stays absent, because 0 would
// read as an instant answer. Missing counts and a missing cost become 0.
Result<UsageReport::ByModel> UsageReport::ByModel::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    // The values fill the struct by position. Input and output tokens are decoded alike, so the
    // compiler would not notice the two lines being exchanged.
    return ByModel{
        fields.string(u"model_id"_s).value_or(u"?"_s),
        fields.string(u"provider"_s).value_or(u"?"_s),
        fields.decodeLenientInt(u"requests"_s).value_or(0),
        fields.decodeLenientDouble(u"cost"_s).value_or(0),
        fields.decodeLenientInt(u"input_tokens"_s).value_or(0),
        fields.decodeLenientInt(u"output_tokens"_s).value_or(0),
        fields.decodeLenientInt(u"avg_latency"_s),
        fields.decodeLenientInt(u"errors"_s).value_or(0),
    };
}

JSONValue UsageReport::ByModel::encode() const {
    return KeyedEncoder()
        .set(u"model_id"_s, modelId)
        .set(u"provider"_s, provider)
        .set(u"requests"_s, requests)
        .set(u"cost"_s, finiteOrAbsent(cost))
        .set(u"input_tokens"_s, inputTokens)
        .set(u"output_tokens"_s, outputTokens)
        .set(u"avg_latency"_s, avgLatency)
        .set(u"errors"_s, errors)
        .value();
}

QString UsageReport::ByModel::identity() const {
    return modelId + provider;
}

Result<UsageReport::ByKind> UsageReport::ByKind::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    return ByKind{
        fields.string(u"kind"_s).value_or(u"?"_s),
        fields.decodeLenientInt(u"requests"_s).value_or(0),
        fields.decodeLenientDouble(u"cost"_s).value_or(0),
    };
}

JSONValue UsageReport::ByKind::encode() const {
    return KeyedEncoder()
        .set(u"kind"_s, kind)
        .set(u"requests"_s, requests)
        .set(u"cost"_s, finiteOrAbsent(cost))
        .value();
}

Result<UsageReport::ByRoute> UsageReport::ByRoute::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    // The provider first: the route's default depends on it.
    const QString provider = fields.string(u"provider"_s).value_or(u"?"_s);
    // Provider "openrouter" without a route gives route "openrouter"; another provider, or the
    // default "?", gives "direct". A route present in the row wins over both.
    const QString fallbackRoute = provider == u"openrouter" ? u"openrouter"_s : u"direct"_s;
    return ByRoute{
        fields.string(u"route"_s).value_or(fallbackRoute),
        provider,
        fields.decodeLenientInt(u"requests"_s).value_or(0),
        fields.decodeLenientDouble(u"cost"_s).value_or(0),
        fields.decodeLenientDouble(u"cost_exact"_s).value_or(0),
    };
}

// The route is written even when decode derived it, so a later decode takes it from its field and
// not from the provider again.
JSONValue UsageReport::ByRoute::encode() const {
    return KeyedEncoder()
        .set(u"route"_s, route)
        .set(u"provider"_s, provider)
        .set(u"requests"_s, requests)
        .set(u"cost"_s, finiteOrAbsent(cost))
        .set(u"cost_exact"_s, finiteOrAbsent(costExact))
        .value();
}

QString UsageReport::ByRoute::identity() const {
    return route + u'/' + provider;
}

// The conversation id has no default: a row without one is refused with the error of require,
// which also takes the place of the isObject test used by the other lists. A missing title becomes
// an empty string, and a missing last_at stays absent.
Result<UsageReport::ByConversation> UsageReport::ByConversation::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QString> conversationId = fields.require<QString>(u"conversation_id"_s);
    if (!conversationId) {
        return conversationId.error();
    }
    return ByConversation{
        *conversationId,
        fields.string(u"title"_s).value_or(QString()),
        fields.decodeLenientInt(u"requests"_s).value_or(0),
        fields.decodeLenientDouble(u"cost"_s).value_or(0),
        fields.date(u"last_at"_s),
    };
}

JSONValue UsageReport::ByConversation::encode() const {
    return KeyedEncoder()
        .set(u"conversation_id"_s, conversationId)
        .set(u"title"_s, title)
        .set(u"requests"_s, requests)
        .set(u"cost"_s, finiteOrAbsent(cost))
        .set(u"last_at"_s, lastAt)
        .value();
}

// A missing name becomes "—" while a missing id stays absent, so a reader can still tell that no
// id was given.
Result<UsageReport::ByProject> UsageReport::ByProject::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    return ByProject{
        fields.string(u"project"_s).value_or(u"—"_s),
        fields.string(u"project_id"_s),
        fields.decodeLenientInt(u"requests"_s).value_or(0),
        fields.decodeLenientDouble(u"cost"_s).value_or(0),
    };
}

JSONValue UsageReport::ByProject::encode() const {
    return KeyedEncoder()
        .set(u"project"_s, project)
        .set(u"project_id"_s, projectId)
        .set(u"requests"_s, requests)
        .set(u"cost"_s, finiteOrAbsent(cost))
        .value();
}

// The month is required, and is dereferenced only after the check; the cost alone falls back to 0.
Result<UsageReport::Monthly> UsageReport::Monthly::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QDateTime> month = fields.require<QDateTime>(u"month"_s);
    if (!month) {
        return month.error();
    }
    return Monthly{*month, fields.decodeLenientDouble(u"cost"_s).value_or(0)};
}

JSONValue UsageReport::Monthly::encode() const {
    return KeyedEncoder().set(u"month"_s, month).set(u"cost"_s, finiteOrAbsent(cost)).value();
}

} // namespace parlane
