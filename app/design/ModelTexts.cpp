/*
 * Turns a catalogue model into the short French texts that describe it. `priceSummary` joins the
 * parts it can fill and leaves the price wording to `pricePart`, which sends known prices through
 * `formatPrice`. That last step formats with ICU and falls back to a plain number if ICU reports
 * an error.
 */
#include "design/ModelTexts.h"

#include "models/Format.h"

#include <QStringList>

#include <unicode/unum.h>

#include <array>
#include <charconv>

namespace parlane {

namespace {

// The shortest text that reads back as `value`, with a full stop: what is shown when ICU fails.
QString plainDescription(double value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
}

// The cases are tried in order and the first match wins: a local route hides any price, and a
// negative price never reaches the number format. One price known without the other yields
// nothing.
std::optional<QString> pricePart(const AIModel& model) {
    if (model.route == u"local") {
        return QStringLiteral("local · 0 $");
    }
    // A negative price is the server's mark of a price that varies with the request.
    if (model.hasNegativePrice()) {
        return QStringLiteral("prix variable");
    }
    if (model.isFree()) {
        return QStringLiteral("gratuit");
    }
    const std::optional<double> input = model.inputPrice();
    const std::optional<double> output = model.outputPrice();
    if (input && output) {
        return formatPrice(*input) + QStringLiteral(" / ") + formatPrice(*output) +
               QStringLiteral(" $ par M");
    }
    return std::nullopt;
}

} // namespace

QString priceSummary(const AIModel& model) {
    QStringList parts;
    if (model.contextWindow) {
        parts.append(Format::tokens(model.contextWindow));
    }
    if (std::optional<QString> price = pricePart(model)) {
        parts.append(*price);
    }
    return parts.join(QStringLiteral(" · "));
}

QString shortNameWithRoute(const AIModel& model) {
    QString text = model.shortName();
    if (model.route == u"openrouter") {
        text += QStringLiteral(" · OpenRouter");
    } else if (model.route == u"local") {
        text += QStringLiteral(" · local");
    }
    return text;
}

QString formatPrice(double value) {
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, "fr_CA", nullptr, &status);
    if (U_FAILURE(status)) {
        return plainDescription(value);
    }
    unum_setAttribute(format, UNUM_MIN_FRACTION_DIGITS, 0);
    // 0.075 takes three decimals and reads "0,075", where two would round it; 0.1 itself already
    // falls in the two-decimal branch.
    unum_setAttribute(format, UNUM_MAX_FRACTION_DIGITS, value < 0.1 ? 3 : 2);
    std::array<UChar, 128> buffer{};
    const int32_t length =
        unum_formatDouble(format, value, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    // Closed before the status is looked at, so both returns below release it. A text too long for
    // the buffer sets an error status and takes the fallback.
    unum_close(format);
    if (U_FAILURE(status) || length <= 0) {
        return plainDescription(value);
    }
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

} // namespace parlane
