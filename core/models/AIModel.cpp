/*
 * Decodes a catalogue entry from JSON, encodes it back, and answers questions about prices,
 * capabilities, names and dates from the stored fields. Decoding fills a model leniently and
 * passes it through make partway, so that a model read from the server and one built in code get
 * their route and maker names by the same rule. The derived getters read the raw capabilities,
 * pricing and catalog on each call and cache nothing, so changing those fields needs no further
 * update. The price getters differ mainly in how they treat a negative number.
 */
#include "models/AIModel.h"

#include "models/DecodeMap.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"
#include "models/Maker.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace parlane {
namespace {

// A value of another JSON type reads the same as a missing key. The object is copied out, so the
// result does not depend on the decoder staying alive.
std::optional<JSONValue::Object> objectField(const KeyedDecoder& fields, const QString& key) {
    const JSONValue* found = fields.present(key);
    const JSONValue::Object* object = found ? found->objectRef() : nullptr;
    return object ? std::optional<JSONValue::Object>(*object) : std::nullopt;
}

// The number under `key` of pricing, finite only: a non-finite price can be neither shown nor summed.
std::optional<double> pricingNumber(const std::optional<JSONValue::Object>& pricing, const QString& key) {
    if (!pricing) {
        return std::nullopt;
    }
    const auto found = pricing->constFind(key);
    if (found == pricing->constEnd()) {
        return std::nullopt;
    }
    const std::optional<double> number = found->doubleValue();
    // Sign is left alone here, because the callers disagree about it: price drops negative
    // numbers, cachedInputPrice returns them.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

} // namespace

// ---- Benchmark ----

Result<AIModel::Benchmark> AIModel::Benchmark::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Benchmark benchmark;
    // The two counts fall back to zero, while the figures below stay absent when unreadable, so
    // that an unmeasured latency or cost is not mistaken for a real 0.
    benchmark.tests = fields.decodeLenientInt(QStringLiteral("tests")).value_or(0);
    benchmark.passed = fields.decodeLenientInt(QStringLiteral("passed")).value_or(0);
    benchmark.qualityScore = fields.decodeLenientDouble(QStringLiteral("qualityScore"));
    benchmark.p50LatencyMs = fields.decodeLenientDouble(QStringLiteral("p50LatencyMs"));
    benchmark.p50TtftMs = fields.decodeLenientDouble(QStringLiteral("p50TtftMs"));
    benchmark.totalCostUsd = fields.decodeLenientDouble(QStringLiteral("totalCostUsd"));
    benchmark.perTest = fields.value<QMap<QString, QString>>(QStringLiteral("perTest")).value_or(QMap<QString, QString>());
    return benchmark;
}

JSONValue AIModel::Benchmark::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("tests"), tests)
        .set(QStringLiteral("passed"), passed)
        .set(QStringLiteral("qualityScore"), qualityScore)
        .set(QStringLiteral("p50LatencyMs"), p50LatencyMs)
        .set(QStringLiteral("p50TtftMs"), p50TtftMs)
        .set(QStringLiteral("totalCostUsd"), totalCostUsd)
        .set(QStringLiteral("perTest"), perTest)
        .value();
}

// ---- AIModel ----

AIModel AIModel::make(AIModel fields, const MakerNames& given) {
    // Each given name wins over the derived one. value_or evaluates its argument first, so the
    // Maker functions run even when their result is then discarded.
    fields.route = given.route.value_or(Maker::route(fields.id, fields.provider));
    fields.creator = given.creator.value_or(Maker::creator(fields.id, fields.provider));
    // Must come after the creator is settled: the name is derived from the final slug, so a given
    // creator without a given name still gets a name that matches it.
    fields.creatorName = given.creatorName.value_or(Maker::displayName(fields.creator));
    return fields;
}

Result<AIModel> AIModel::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    AIModel model;
    // Set before the rest because displayName falls back to model.id. The Result's string is moved
    // out here, so id must not be read again below.
    model.id = std::move(id).value();
    model.provider = fields.string(QStringLiteral("provider")).value_or(QStringLiteral("unknown"));
    model.displayName = fields.string(QStringLiteral("displayName")).value_or(model.id);
    model.kind = fields.string(QStringLiteral("kind")).value_or(QStringLiteral("chat"));
    model.status = fields.string(QStringLiteral("status")).value_or(QStringLiteral("untested"));
    model.available = fields.boolean(QStringLiteral("available")).value_or(false);
    model.tested = fields.boolean(QStringLiteral("tested")).value_or(false);
    model.unavailableReason = fields.string(QStringLiteral("unavailableReason"));
    // Missing capabilities become an empty object, so lookups need no presence test. Pricing below
    // stays optional, which keeps an entry without prices distinct from one with an empty price
    // object.
    model.capabilities = objectField(fields, QStringLiteral("capabilities")).value_or(JSONValue::Object());
    model.contextWindow = fields.decodeLenientInt(QStringLiteral("contextWindow"));
    model.maxOutputTokens = fields.decodeLenientInt(QStringLiteral("maxOutputTokens"));
    model.pricing = objectField(fields, QStringLiteral("pricing"));
    model.benchmark = fields.value<Benchmark>(QStringLiteral("benchmark"));
    model.hidden = fields.boolean(QStringLiteral("hidden")).value_or(false);
    model.favorite = fields.boolean(QStringLiteral("favorite")).value_or(false);
    model.lastVerifiedAt = fields.date(QStringLiteral("lastVerifiedAt"));
    // Names the server left out stay absent here rather than empty, which is what tells make to
    // derive them.
    const MakerNames sent{fields.string(QStringLiteral("route")), fields.string(QStringLiteral("creator")),
                          fields.string(QStringLiteral("creatorName"))};
    // Has to follow the reading of id and provider, from which missing names are derived. The
    // fields read after this point play no part in that derivation.
    model = make(std::move(model), sent);
    model.logo = fields.string(QStringLiteral("logo"));
    model.description = fields.string(QStringLiteral("description"));
    model.categories = fields.stringList(QStringLiteral("categories")).value_or(QStringList());
    model.catalog = fields.value<CatalogInfo>(QStringLiteral("catalog"));
    model.lastUsedAt = fields.date(QStringLiteral("lastUsedAt"));
    return model;
}

JSONValue AIModel::encode() const {
    KeyedEncoder encoder;
    encoder.set(QStringLiteral("id"), id)
        .set(QStringLiteral("provider"), provider)
        .set(QStringLiteral("displayName"), displayName)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("status"), status)
        .set(QStringLiteral("available"), available)
        .set(QStringLiteral("tested"), tested)
        .set(QStringLiteral("unavailableReason"), unavailableReason)
        .set(QStringLiteral("capabilities"), JSONValue(capabilities))
        .set(QStringLiteral("contextWindow"), contextWindow)
        .set(QStringLiteral("maxOutputTokens"), maxOutputTokens)
        .set(QStringLiteral("benchmark"), benchmark)
        .set(QStringLiteral("hidden"), hidden)
        .set(QStringLiteral("favorite"), favorite)
        .set(QStringLiteral("lastVerifiedAt"), lastVerifiedAt)
        .set(QStringLiteral("route"), route)
        .set(QStringLiteral("creator"), creator)
        .set(QStringLiteral("creatorName"), creatorName)
        .set(QStringLiteral("logo"), logo)
        .set(QStringLiteral("description"), description)
        .set(QStringLiteral("categories"), categories)
        .set(QStringLiteral("catalog"), catalog)
        .set(QStringLiteral("lastUsedAt"), lastUsedAt);
    // Written only when present, so that decoding the cached entry gives absent pricing again and
    // not an empty object.
    if (pricing) {
        encoder.set(QStringLiteral("pricing"), JSONValue(*pricing));
    }
    return encoder.value();
}

bool AIModel::isChatUsable() const {
    // An entry that carries nothing but an id is not usable: its kind defaults to "chat", but
    // available defaults to false.
    return available && (kind == u"chat" || kind == u"chat-pro" || kind == u"search");
}

bool AIModel::supports(const QString& capability) const {
    const auto found = capabilities.constFind(capability);
    // The order of the tests matters: the iterator must be valid before it is read, and boolRef is
    // null for a value that is not a boolean, so it is checked before being dereferenced.
    return found != capabilities.constEnd() && found->boolRef() != nullptr && *found->boolRef();
}

std::optional<QStringList> AIModel::effortLevels() const {
    const auto found = capabilities.constFind(QStringLiteral("effortLevels"));
    // Absent means the server gave no list at all. An empty array passes this test and returns an
    // empty list, and callers can tell the two apart.
    if (found == capabilities.constEnd() || !found->isArray()) {
        return std::nullopt;
    }
    QStringList levels;
    for (const JSONValue& element : *found->arrayRef()) {
        // Elements that are not strings are skipped without failing the list: ["low", 3, "high"]
        // gives "low" and "high".
        if (const QString* level = element.stringRef()) {
            levels.append(*level);
        }
    }
    return levels;
}

std::optional<double> AIModel::price(const QString& key) const {
    const std::optional<double> number = pricingNumber(pricing, key);
    // Zero is kept as a real price, that of a free model; -1 reads as absent.
    return number && *number >= 0 ? number : std::nullopt;
}

std::optional<double> AIModel::cachedInputPrice() const {
    return pricingNumber(pricing, QStringLiteral("cachedInput"));
}

std::optional<double> AIModel::combinedPrice() const {
    const std::optional<double> input = inputPrice();
    const std::optional<double> output = outputPrice();
    // One known side is not enough, since a partial sum would pass for a low price. Input 3 and
    // output 15 give 18; input 3 and output -1 give nothing, because outputPrice already dropped
    // the negative.
    return input && output ? std::optional<double>(*input + *output) : std::nullopt;
}

bool AIModel::hasNegativePrice() const {
    // Dereferences pricing without a test of its own, so it may be called only behind the pricing
    // check in the return below.
    const auto isNegative = [this](const QString& key) {
        const auto found = pricing->constFind(key);
        if (found == pricing->constEnd()) {
            return false;
        }
        const std::optional<double> number = found->doubleValue();
        // Asks doubleValue directly because price would hide the very numbers looked for here.
        return number && *number < 0;
    };
    return pricing && (isNegative(QStringLiteral("input")) || isNegative(QStringLiteral("output")));
}

std::optional<QString> AIModel::pricingNotes() const {
    if (!pricing) {
        return std::nullopt;
    }
    const auto found = pricing->constFind(QStringLiteral("notes"));
    return found != pricing->constEnd() ? found->stringValue() : std::nullopt;
}

QString AIModel::shortName() const {
    // A dated snapshot suffix such as " (2025-05-14)". Compiled once up front, so that concurrent
    // matches on the shared expression only read it.
    static const QRegularExpression datedSuffix = [] {
        // The leading space belongs to the match, so no blank is left behind, and the end anchor
        // spares a date in the middle of a name. Only the shape is tested: " (2025-99-99)" matches
        // too.
        QRegularExpression expression(QStringLiteral(R"( \(\d{4}-\d{2}-\d{2}\)$)"));
        expression.optimize();
        return expression;
    }();
    QString name = displayName;
    if (name.startsWith(u"Claude ")) {
        // Seven characters, the blank included. The prefix goes before the suffix is matched, as
        // the captured positions must index the shortened text: "Claude X (2025-05-14)" becomes "X
        // (2025-05-14)", where the match starts at 1 with length 13, leaving "X".
        name.remove(0, 7);
    }
    const QRegularExpressionMatch match = datedSuffix.match(name);
    if (match.hasMatch()) {
        name.remove(match.capturedStart(), match.capturedLength());
    }
    return name;
}

std::optional<QDateTime> AIModel::publishedAt() const {
    if (!catalog || !catalog->created) {
        return std::nullopt;
    }
    // Qt counts in milliseconds: seconds beyond qint64 / 1000 would overflow it.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1000;
    const qint64 seconds = *catalog->created;
    // Both ends are tested because a negative count, a time before 1970, is accepted. The division
    // rounded the limit towards zero, so the limit times 1000 still fits on either side.
    if (seconds > limit || seconds < -limit) {
        return std::nullopt;
    }
    const QDateTime date = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

} // namespace parlane
