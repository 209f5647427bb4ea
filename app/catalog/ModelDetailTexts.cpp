/*
 * Turns model and detail data into the French wording shown on the page, without creating a
 * widget. Server numbers arrive as doubles, and those shown as integers pass through
 * wholeNumber(), which refuses values that cannot be converted. For prices, priceInputs() gathers
 * the raw parts first and the price text functions then word them one at a time. Missing values
 * are left out of figure lists but become a dash in endpoint cells, where position matters. The
 * source functions choose a section's credit line from the model's route and, for some, its
 * catalogue entry.
 */
#include "catalog/ModelDetailTexts.h"

#include "catalog/CatalogLabels.h"
#include "catalog/ModelFacet.h"
#include "design/LocaleFormat.h"
#include "design/ModelTexts.h"
#include "models/Format.h"

#include <cmath>

namespace parlane {

namespace {

// tierLine() uses these keys twice, to read the three leading figures and to skip them in its
// closing loop. Sharing the constants keeps the two in step; a mismatch would print a figure
// twice.
const QString kMinPrompt = QStringLiteral("minPromptTokens");
const QString kInput = QStringLiteral("input");
const QString kOutput = QStringLiteral("output");

QString modelDetailTextsYesNo(bool value) {
    return value ? QStringLiteral("oui") : QStringLiteral("non");
}

// A missing key and a value that is not a number both come back as no value, so callers need a
// single test.
std::optional<double> numberOf(const JSONValue::Object& object, const QString& key) {
    const auto found = object.constFind(key);
    return found == object.constEnd() ? std::nullopt : found.value().doubleValue();
}

// A duration figure in whole milliseconds; left out when the double has no whole value.
void appendDuration(QList<FigureEntry>& figures, const QString& label, std::optional<double> milliseconds) {
    if (const std::optional<qint64> whole = wholeNumber(milliseconds)) {
        figures.append({label, Format::duration(*whole)});
    }
}

} // namespace

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3. The checks
// come before the cast because converting NaN, an infinity or an out-of-range double to qint64 is
// undefined behaviour.
std::optional<qint64> wholeNumber(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    const double rounded = std::round(*value);
    // 2^63 is exact as a double; the range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    // The bounds are tested differently on purpose. The largest qint64, 2^63 - 1, has no exact
    // double, so 2^63 itself must be refused with >=, whereas -2^63 fits and is let through.
    if (rounded >= limit || rounded < -limit) {
        return std::nullopt;
    }
    return qint64(rounded);
}

// A negative amount means there is no fixed price and gives "variable" without a unit.
QString unitPriceText(double amount, const QString& key) {
    if (amount < 0) {
        return QStringLiteral("variable");
    }
    // Per million is the default for every key not named below, so a key with another unit needs
    // its own branch.
    QString unit = QStringLiteral("/ M");
    if (key == u"perMinute") {
        unit = QStringLiteral("/ min");
    } else if (key == u"perMillionCharacters") {
        unit = QStringLiteral("/ M car.");
    }
    return priceText(amount) + u' ' + unit;
}

// Joins the parts that can be read with spaces, the threshold first, then input, output and the
// rest. A tier of 200000 minimum tokens, input 6 and output 22.5 gives "Prompt d'au moins …",
// "entrée …" and "sortie …" in that order. A value that is not an object gives an empty string,
// which pricesBody() skips.
QString tierLine(const JSONValue& tier) {
    const JSONValue::Object* object = tier.objectRef();
    if (object == nullptr) {
        return {};
    }
    QStringList parts;
    // wholeNumber() rounds, so the truncation has to come first: a minimum of 1999.6 is shown as
    // 1999, not 2000.
    if (const std::optional<double> minimum = numberOf(*object, kMinPrompt)) {
        // The fraction dropped toward zero; a figure with no whole value leaves the part out.
        if (const std::optional<qint64> tokens =
                std::isfinite(*minimum) ? wholeNumber(std::trunc(*minimum)) : std::nullopt) {
            parts.append(QStringLiteral("Prompt d'au moins ") + Format::tokens(*tokens) +
                         QStringLiteral(" jetons\u00A0:"));
        }
    }
    if (const std::optional<double> input = numberOf(*object, kInput)) {
        parts.append(QStringLiteral("entrée ") + priceText(*input) + QStringLiteral(" / M"));
    }
    if (const std::optional<double> output = numberOf(*object, kOutput)) {
        parts.append(QStringLiteral("sortie ") + priceText(*output) + QStringLiteral(" / M"));
    }
    // Adds the other numeric members after the leading three; members of another type are passed
    // over. The label is lowercased because it stands in the middle of a line.
    for (auto member = object->constBegin(); member != object->constEnd(); ++member) {
        const QString& key = member.key();
        if (key == kMinPrompt || key == kInput || key == kOutput) {
            continue;
        }
        if (const std::optional<double> amount = member.value().doubleValue()) {
            parts.append(priceUnitLabel(key).toLower() + u' ' + priceText(*amount));
        }
    }
    return parts.join(u' ');
}

// Negative means variable, and an exact zero is written "0 $" without decimals.
QString catalogUnitPriceText(double amount) {
    if (amount < 0) {
        return QStringLiteral("variable");
    }
    if (amount == 0) {
        return QStringLiteral("0 $");
    }
    // Below one cent the digits are counted from the first non-zero one: 0.00000125 keeps its 1, 2
    // and 5, which a fixed number of decimals could round away.
    if (amount >= 0.01) {
        return formatPrice(amount) + QStringLiteral(" $");
    }
    return formatSignificant(amount, 3) + QStringLiteral(" $");
}

// A model without pricing is treated as having an empty table, so the lookups below simply find
// nothing. Fields whose data is missing stay at their defaults, and pricesBody() leaves those
// parts out.
PriceInputs priceInputs(const AIModel& model) {
    PriceInputs inputs;
    inputs.table = model.pricing.value_or(JSONValue::Object());
    inputs.unitKeys = orderedPriceUnits(inputs.table);
    const auto tiers = inputs.table.constFind(QStringLiteral("tiers"));
    // The key may exist with another type, so the array is tested as well; anything else leaves
    // the tiers empty. The unit name below is guarded in the same way.
    if (tiers != inputs.table.constEnd() && tiers.value().arrayRef() != nullptr) {
        inputs.tiers = *tiers.value().arrayRef();
    }
    if (model.catalog && model.catalog->prices) {
        for (auto price = model.catalog->prices->constBegin(); price != model.catalog->prices->constEnd();
             ++price) {
            inputs.catalogPrices.append({price.key(), price.value()});
        }
    }
    const auto unit = inputs.table.constFind(QStringLiteral("unit"));
    if (unit != inputs.table.constEnd() && unit.value().stringRef() != nullptr) {
        inputs.unitName = *unit.value().stringRef();
    }
    inputs.notes = model.pricingNotes();
    return inputs;
}

// Keeps the facet's order and puts audio output and streaming last. The facet's own list must not
// contain those two ids, or a supporting model would show them twice.
QStringList supportedCapabilities(const AIModel& model) {
    QStringList ids = ModelFacet::capabilities();
    ids.append({QStringLiteral("audioOutput"), QStringLiteral("streaming")});
    QStringList supported;
    for (const QString& id : ids) {
        if (model.supports(id)) {
            supported.append(id);
        }
    }
    return supported;
}

QString effortAliasText(const QString& from, const QString& to) {
    return effortLabel(from) + QStringLiteral(" → ") + effortLabel(to);
}

// A row appears when its data is present, so an empty list means there is nothing to tabulate.
QList<Fact> parameterRows(const ModelDetail::Params& params) {
    QList<Fact> rows;
    if (!params.effort.isEmpty()) {
        QStringList labels;
        for (const QString& effort : params.effort) {
            labels.append(effortLabel(effort));
        }
        rows.append({QStringLiteral("Efforts acceptés"), labels.join(QStringLiteral(", "))});
    }
    if (!params.effortAlias.isEmpty()) {
        QStringList pairs;
        for (auto alias = params.effortAlias.constBegin(); alias != params.effortAlias.constEnd(); ++alias) {
            pairs.append(effortAliasText(alias.key(), alias.value()));
        }
        rows.append({QStringLiteral("Équivalences d'effort"), pairs.join(QStringLiteral(", "))});
    }
    // Tests whether the server said anything, not what it said: a stated false still gives a row
    // reading "non". The reasoning summary follows the same rule.
    if (params.temperature) {
        rows.append({QStringLiteral("Température réglable"), modelDetailTextsYesNo(*params.temperature)});
    }
    if (params.reasoningSummary) {
        rows.append(
            {QStringLiteral("Résumé du raisonnement"), modelDetailTextsYesNo(*params.reasoningSummary)});
    }
    return rows;
}

// The keys of the notes are dropped; their texts alone are shown.
QStringList parameterNotes(const ModelDetail::Params& params) {
    return params.notes.values();
}

// Asks parameterRows() itself instead of repeating its conditions, so a new kind of row counts
// here without further change.
bool showsParameters(const ModelDetail::Params& params) {
    return !parameterRows(params).isEmpty() || !params.notes.isEmpty();
}

// Requests and errors are listed whenever there was a request, even with 0 errors; the other
// figures need a value. `zone` affects the two dates, since one instant can fall on different days
// in different zones.
QList<FigureEntry> measuredFigures(const ModelDetail::Measured& measured, const QTimeZone& zone) {
    if (measured.requests == 0) {
        return {};
    }
    QList<FigureEntry> figures = {
        {QStringLiteral("Requêtes"), formatDecimal(double(measured.requests), 0)},
        {QStringLiteral("Erreurs"), formatDecimal(double(measured.errors), 0)},
    };
    appendDuration(figures, QStringLiteral("Durée médiane (p50)"), measured.p50LatencyMs);
    appendDuration(figures, QStringLiteral("Premier jeton (p50)"), measured.p50TtftMs);
    // The test is for presence, so a measured rate of 0 is still listed. The same holds for the
    // cost and token counts below.
    if (measured.tokensPerSec) {
        figures.append({QStringLiteral("Débit"),
                        formatDecimal(*measured.tokensPerSec, 0) + QStringLiteral(" jetons/s")});
    }
    if (measured.costUsd) {
        figures.append({QStringLiteral("Coût cumulé"), Format::cost(*measured.costUsd, 4)});
    }
    if (measured.inputTokens) {
        figures.append({QStringLiteral("Jetons en entrée"), Format::tokens(*measured.inputTokens)});
    }
    if (measured.outputTokens) {
        figures.append({QStringLiteral("Jetons en sortie"), Format::tokens(*measured.outputTokens)});
    }
    if (measured.firstUsed) {
        figures.append({QStringLiteral("Première utilisation"), formatDate(*measured.firstUsed, zone)});
    }
    if (measured.lastUsed) {
        figures.append({QStringLiteral("Dernière utilisation"), formatDate(*measured.lastUsed, zone)});
    }
    return figures;
}

// The first figure is a plain count, such as "9 / 11" for 9 passed out of 11 tests.
QList<FigureEntry> localBenchFigures(const AIModel::Benchmark& benchmark) {
    QList<FigureEntry> figures = {
        {QStringLiteral("Tests réussis"),
         QString::number(benchmark.passed) + QStringLiteral(" / ") + QString::number(benchmark.tests)},
    };
    // The score is already on a percent scale: it is rounded but not multiplied, so 87.6 reads "88
    // %".
    if (const std::optional<qint64> quality = wholeNumber(benchmark.qualityScore)) {
        figures.append(
            {QStringLiteral("Score de qualité"), QString::number(*quality) + QStringLiteral(" %")});
    }
    appendDuration(figures, QStringLiteral("Durée médiane (p50)"), benchmark.p50LatencyMs);
    appendDuration(figures, QStringLiteral("Premier jeton (p50)"), benchmark.p50TtftMs);
    if (benchmark.totalCostUsd) {
        figures.append({QStringLiteral("Coût du banc"), Format::cost(*benchmark.totalCostUsd, 4)});
    }
    return figures;
}

// Known tests come first in the fixed order below, the others after them in the map's key order.
// Keys "math", "zeta" and "basic" give basic, math, zeta. Known tests without a result are left
// out.
QStringList orderedTestKeys(const QMap<QString, QString>& perTest) {
    static const QStringList known = {
        QStringLiteral("basic"),   QStringLiteral("reasoning"), QStringLiteral("math"),
        QStringLiteral("code"),    QStringLiteral("french"),    QStringLiteral("english"),
        QStringLiteral("json"),    QStringLiteral("tools"),     QStringLiteral("vision"),
        QStringLiteral("longctx"), QStringLiteral("streaming"),
    };
    QStringList keys;
    for (const QString& test : known) {
        if (perTest.contains(test)) {
            keys.append(test);
        }
    }
    for (auto test = perTest.constBegin(); test != perTest.constEnd(); ++test) {
        if (!known.contains(test.key())) {
            keys.append(test.key());
        }
    }
    return keys;
}

// Compares the exact lowercase words. No result means the test did not run, while a word not
// listed here, say "skipped", is shown as it stands with the same muted symbol.
TestResultLook testResultLook(const std::optional<QString>& result) {
    if (!result) {
        return {QStringLiteral("minus.circle"), ColorRole::muted, QStringLiteral("non exécuté")};
    }
    if (*result == u"pass") {
        return {QStringLiteral("checkmark.circle.fill"), ColorRole::ok, QStringLiteral("réussi")};
    }
    if (*result == u"fail") {
        return {QStringLiteral("xmark.circle.fill"), ColorRole::danger, QStringLiteral("échoué")};
    }
    if (*result == u"error") {
        return {QStringLiteral("exclamationmark.triangle.fill"), ColorRole::warn, QStringLiteral("erreur")};
    }
    return {QStringLiteral("minus.circle"), ColorRole::muted, *result};
}

// Absent, empty and "unknown" all count as nothing to show, so callers never print a placeholder.
std::optional<QString> endpointQuantization(const ModelDetail::Endpoint& endpoint) {
    if (!endpoint.quantization || endpoint.quantization->isEmpty() || *endpoint.quantization == u"unknown") {
        return std::nullopt;
    }
    return endpoint.quantization;
}

// The tag is required and the quantization is an addition to it: "fast" with "fp8" gives "fast ·
// fp8", and with "unknown" just "fast". Without a tag there is no line, even if the quantization
// is known.
std::optional<QString> endpointTagLine(const ModelDetail::Endpoint& endpoint) {
    if (!endpoint.tag) {
        return std::nullopt;
    }
    const std::optional<QString> quantization = endpointQuantization(endpoint);
    return quantization ? *endpoint.tag + QStringLiteral(" · ") + *quantization : *endpoint.tag;
}

// Must return exactly five texts in the order of the table's figure columns. A missing value
// becomes a dash because dropping it would shift the later figures under the wrong headers.
QStringList endpointFigureCells(const ModelDetail::Endpoint& endpoint) {
    const QString none = QStringLiteral("—");
    const auto price = [&none](const std::optional<double>& amount) {
        return amount ? priceText(*amount) : none;
    };
    return {
        endpoint.contextLength ? Format::tokens(endpoint.contextLength) : none,
        endpoint.maxCompletionTokens ? Format::tokens(endpoint.maxCompletionTokens) : none,
        price(endpoint.inputPerM),
        price(endpoint.outputPerM),
        endpoint.uptimeLast30m ? formatDecimal(*endpoint.uptimeLast30m, 1) + QStringLiteral(" %") : none,
    };
}

// Both prices are needed, since a single one before or after the slash would be ambiguous;
// otherwise the twin's row goes without a price.
std::optional<QString> twinPriceText(const ModelDetail::Twin& twin) {
    const std::optional<double> input = twin.inputPrice();
    const std::optional<double> output = twin.outputPrice();
    if (!input || !output) {
        return std::nullopt;
    }
    return priceText(*input) + QStringLiteral(" / ") + priceText(*output) + QStringLiteral(" par M");
}

// The local route is tested first, so a local model keeps the local credit even with a catalogue
// entry. A model on another route is credited to OpenRouter when its entry came from there; no
// value means no source is named.
std::optional<QString> descriptionSource(const AIModel& model) {
    if (model.route == u"local") {
        return QStringLiteral("Orchane AI (local)");
    }
    if (model.route == u"openrouter" || (model.catalog && model.catalog->source == u"openrouter")) {
        return QStringLiteral("Catalogue OpenRouter");
    }
    return std::nullopt;
}

// Unlike the description's source, this always gives a text, with the registry as the fallback.
QString factsSource(const AIModel& model) {
    if (model.route == u"local") {
        return QStringLiteral("Orchane AI (service local)");
    }
    return model.catalog ? QStringLiteral("Catalogue OpenRouter") : QStringLiteral("Registre de Parlane");
}

// The route alone decides: a catalogue entry on a model with another route does not change the
// line.
QString pricesSource(const AIModel& model) {
    return model.route == u"openrouter"
               ? QStringLiteral("Catalogue OpenRouter · USD par million de jetons")
               : QStringLiteral("Liste de prix vérifiée · USD par million de jetons");
}

// The date comes from the model's last verification and is left out when there is none; the
// closing remark stays either way.
QString localBenchSource(const AIModel& model, const QTimeZone& zone) {
    QString source = QStringLiteral("Banc d'essai de Parlane");
    if (model.lastVerifiedAt) {
        source += QStringLiteral(" · ") + formatDate(*model.lastVerifiedAt, zone);
    }
    return source + QStringLiteral(" · une passe par test, résultats indicatifs");
}

} // namespace parlane
