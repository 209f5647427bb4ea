/*
 * Formats the context report's and the last answer's figures as display strings, without keeping
 * any state between calls. Absence travels as an empty optional: a lone figure turns it into a
 * dash, a composed line leaves the part out, and sourceLabel and answerCostRow pass it on so that
 * the caller can drop the note or row. Composed lines collect their parts in a list and join them,
 * so a missing part leaves no stray separator.
 */
#include "panels/ContextTexts.h"

#include "design/LocaleFormat.h"
#include "models/Format.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace parlane::ContextTexts {

namespace {

const QString dash = QStringLiteral("—");
const QString separator = QStringLiteral(" · ");

// French plural: the s starts at 2, so 0 and 1 stay singular ("0 question", "1 question", "2
// questions").
QString contextTextsCounted(qint64 count, const QString& word) {
    return QString::number(count) + QStringLiteral(" ") + word +
           (count >= 2 ? QStringLiteral("s") : QString());
}

} // namespace

QString figure(std::optional<qint64> count) {
    return count ? formatPanelInteger(*count) : dash;
}

// Does not build on figure, because the unit must disappear together with the number.
QString tokensValue(std::optional<qint64> count) {
    return count ? formatPanelInteger(*count) + QStringLiteral(" jetons") : dash;
}

QString estimateHeadline(std::optional<qint64> tokens) {
    return QStringLiteral("≈ ") + figure(tokens);
}

qreal gaugeFraction(std::optional<double> percent) {
    // The finite test has to come before the clamp, which would let a NaN through. 37.5 gives
    // 0.375, 130 gives 1 and -5 gives 0.
    if (!percent || !std::isfinite(*percent)) {
        return 0;
    }
    return std::clamp(*percent / 100.0, 0.0, 1.0);
}

QString gaugeAccessibleLabel(std::optional<double> percent) {
    return QStringLiteral("Estimation : ") + formatPanelPercent(percent) +
           QStringLiteral(" de la fenêtre de contexte");
}

QString windowNote(qint64 contextWindow) {
    return QStringLiteral("de la fenêtre de ") + Format::tokens(contextWindow) + QStringLiteral(" jetons");
}

QString imagesValue(qint64 images) {
    return QString::number(images) + QStringLiteral(" (non comptées)");
}

std::optional<QString> sourceLabel(const std::optional<QString>& source) {
    if (!source || source->isEmpty()) {
        return std::nullopt;
    }
    static const QHash<QString, QString> labels{
        {QStringLiteral("tokenizer"), QStringLiteral("Compté par le tokeniseur")},
        {QStringLiteral("provider"), QStringLiteral("Rapporté par le fournisseur")},
        {QStringLiteral("ledger"), QStringLiteral("D'après le relevé des coûts")},
    };
    // "tokenizer (cl100k)": the word names the source, the parentheses say which one.
    const qsizetype detail = source->indexOf(QStringLiteral(" ("));
    // For "tokenizer (cl100k)" `detail` is 9: the word is "tokenizer" and mid(9) later gives back
    // " (cl100k)" with its space. Without a " (" the whole text is the word, and the lookup is
    // case-sensitive.
    const QString word = detail < 0 ? *source : source->left(detail);
    const QString label = labels.value(word, QStringLiteral("Autre source"));
    // The detail is kept for known words only: an unknown word followed by parentheses reads just
    // "Autre source".
    return detail < 0 || !labels.contains(word) ? label : label + source->mid(detail);
}

QString measuredNote(const ContextReport::Measured& measured) {
    QStringList parts;
    if (const std::optional<QString> source = sourceLabel(measured.source)) {
        parts.append(*source);
    }
    if (measured.at) {
        parts.append(formatPanelDateTime(*measured.at));
    }
    return parts.join(separator);
}

QString messagesValue(const ContextReport::MessageCounts& counts) {
    const QString total = formatPanelInteger(counts.count);
    // One known count is not enough for the breakdown. The total is a figure of its own, not the
    // sum of the two: 12 messages may come with 6 questions and 5 answers.
    if (!counts.user || !counts.assistant) {
        return total;
    }
    return total + separator + contextTextsCounted(*counts.user, QStringLiteral("question")) +
           QStringLiteral(", ") + contextTextsCounted(*counts.assistant, QStringLiteral("réponse"));
}

QString costValue(std::optional<double> amountUsd) {
    return Format::cost(amountUsd, 4);
}

QString fileDetail(const ContextReport::File& file) {
    QStringList parts;
    // An empty size text is skipped, otherwise the line would begin with a separator.
    if (const QString size = Format::bytes(file.sizeBytes); !size.isEmpty()) {
        parts.append(size);
    }
    if (file.pageCount) {
        parts.append(QString::number(*file.pageCount) + QStringLiteral(" p."));
    }
    if (file.chars) {
        parts.append(formatPanelInteger(*file.chars) + QStringLiteral(" car."));
    }
    if (file.tokens) {
        parts.append(QStringLiteral("≈ ") + Format::tokens(*file.tokens) + QStringLiteral(" jetons"));
    }
    return parts.join(separator);
}

QString countedTitle(const QString& title, qsizetype count) {
    return title + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")");
}

std::optional<std::pair<QString, QString>> answerCostRow(const Message& answer) {
    // Tested before the recorded cost, so a local model reads 0 $ whatever costUsd holds, and has
    // a row even without a recorded cost.
    if (answer.modelId && answer.modelId->startsWith(QStringLiteral("local:"))) {
        return std::pair(QStringLiteral("Coût"), QStringLiteral("local · 0 $"));
    }
    if (!answer.costUsd) {
        return std::nullopt;
    }
    // Either sign is enough for "facturé": an exactCost that is true, or a cost inside the usage.
    // An absent exactCost counts as false. This picks the label only; the amount comes from
    // answer.costUsd.
    const bool billed =
        answer.exactCost.value_or(false) || (answer.usage.has_value() && answer.usage->costUsd.has_value());
    return std::pair(QStringLiteral("Coût ") +
                         (billed ? QStringLiteral("facturé") : QStringLiteral("estimé")),
                     costValue(answer.costUsd));
}

QString parameterValue(const JSONValue& value) {
    // Strings leave before the encoding, which would put them in JSON quotes and escape their
    // contents.
    if (const QString* text = value.stringRef()) {
        return *text;
    }
    const Result<QByteArray> encoded = value.encodedData(false);
    return encoded.ok() ? QString::fromUtf8(encoded.value()) : QStringLiteral("null");
}

} // namespace parlane::ContextTexts
