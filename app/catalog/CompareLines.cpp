/*
 * Builds the rows of the model comparison table from the list of compared models. compareLines()
 * fixes the order of the rows and gives each one a small extractor, which returns nothing when a
 * model lacks the fact. textLine() and numberLine() run the extractor over the models in order,
 * put a dash in the gaps and drop a row that is empty throughout. Numeric rows are compared on raw
 * values and formatted only for display, so rounding never decides which column is highlighted.
 * Position i in a row belongs to model i of the list.
 */
#include "catalog/CompareLines.h"

#include "catalog/CatalogLabels.h"
#include "catalog/ModelDetailFacts.h"
#include "catalog/ModelDetailTexts.h"
#include "catalog/ModelFacet.h"
#include "models/Format.h"
#include "models/Provider.h"

#include <algorithm>

namespace parlane {

namespace {

const QString kNone = QStringLiteral("—");
const QString kJoin = QStringLiteral(", ");

// Turns an empty text into an absent value. textLine() tells the two apart: an empty text would
// count as a value, show a blank cell and keep an otherwise empty row.
std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Only counts the tiers and does not list them: one gives "1 palier selon la taille du prompt",
// three give "3 paliers selon la taille du prompt".
std::optional<QString> tiersText(const AIModel& model) {
    if (!model.pricing) {
        return std::nullopt;
    }
    const auto tiers = model.pricing->constFind(QStringLiteral("tiers"));
    // The tests must stay in this order: the iterator is read only once it is known not to be the
    // end, and the array only once the value is known to be one.
    if (tiers == model.pricing->constEnd() || tiers.value().arrayRef() == nullptr ||
        tiers.value().arrayRef()->isEmpty()) {
        return std::nullopt;
    }
    const qsizetype count = tiers.value().arrayRef()->size();
    return QString::number(count) + QStringLiteral(" palier") +
           (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" selon la taille du prompt");
}

// Labels follow the order of the facet list and not the model's own order, so the same
// capabilities read alike in every column.
std::optional<QString> capabilitiesText(const AIModel& model) {
    QStringList ids = ModelFacet::capabilities();
    // Added to a local copy of the facet list, so audio output comes last in the cell.
    ids.append(QStringLiteral("audioOutput"));
    QStringList labels;
    for (const QString& id : ids) {
        if (model.supports(id)) {
            labels.append(ModelFacet::capabilityLabel(id));
        }
    }
    return nonEmpty(labels.join(kJoin));
}

std::optional<QString> effortsText(const AIModel& model) {
    std::optional<QStringList> levels;
    // The catalogue's own list wins when it is present, even if it is empty: an empty list then
    // shows a dash and effortLevels() is not asked.
    if (model.catalog && model.catalog->reasoning && model.catalog->reasoning->efforts) {
        levels = model.catalog->reasoning->efforts;
    } else {
        levels = model.effortLevels();
    }
    if (!levels) {
        return std::nullopt;
    }
    QStringList labels;
    for (const QString& level : *levels) {
        labels.append(effortLabel(level));
    }
    return nonEmpty(labels.join(kJoin));
}

// Measured results come first, whatever the status. Without them, only a "catalog" model gets the
// explicit wording; the others get a dash.
std::optional<QString> benchTestsText(const AIModel& model) {
    if (model.benchmark) {
        return QString::number(model.benchmark->passed) + QStringLiteral(" / ") +
               QString::number(model.benchmark->tests) + QStringLiteral(" réussis");
    }
    if (model.status == u"catalog") {
        return QStringLiteral("non testé par le banc");
    }
    return std::nullopt;
}

std::optional<QString> outsideBenchmarksText(const AIModel& model) {
    if (!model.catalog) {
        return std::nullopt;
    }
    QStringList titles;
    for (const QString& id : model.catalog->availableBenchmarks()) {
        titles.append(compareSourceTitle(id));
    }
    return nonEmpty(titles.join(kJoin));
}

// A bench figure as measured (rows compare the raw doubles); absent when it has no whole value to show.
std::optional<double> benchFigure(const AIModel& model, std::optional<double> AIModel::Benchmark::*field) {
    if (!model.benchmark) {
        return std::nullopt;
    }
    // The pointer to member lets one function serve the quality score and both timings.
    const std::optional<double> value = (*model.benchmark).*field;
    // wholeNumber() serves only as a test here. The unrounded figure is returned, so numberLine()
    // ranks on the measured value.
    return wholeNumber(value) ? value : std::nullopt;
}

QString wholeText(double value) {
    // benchFigure() has already discarded the figures without a whole value, so the 0 is only a
    // formal fallback for the quality row.
    return QString::number(wholeNumber(value).value_or(0));
}

// Undoes the conversion to double that numberLine() requires. A double holds whole numbers exactly
// up to 2^53, so token counts below that come back unchanged.
QString tokensText(double value) {
    return Format::tokens(qint64(value));
}

} // namespace

// Every model is visited even after a value is found, because the row needs one cell per model to
// stay aligned with the columns.
std::optional<CompareLine> textLine(const QString& label, bool mono, const QList<AIModel>& models,
                                    const CompareText& value) {
    CompareLine line{label, {}, {}, mono};
    bool any = false;
    for (const AIModel& model : models) {
        const std::optional<QString> text = value(model);
        any = any || text.has_value();
        line.values.append(text.value_or(kNone));
    }
    return any ? std::optional<CompareLine>(line) : std::nullopt;
}

// Gathers all figures first, since the best one is known only after the last model. With
// lowerIsBetter and figures 5, 2, none, 2 and -1, the candidates are 5 and 2, the target is 2 and
// columns 1 and 3 are highlighted; -1 is displayed without competing.
std::optional<CompareLine> numberLine(const QString& label, bool lowerIsBetter, const QList<AIModel>& models,
                                      const CompareNumber& number,
                                      const std::function<QString(double)>& text) {
    QList<std::optional<double>> numbers;
    QList<double> candidates;
    for (const AIModel& model : models) {
        const std::optional<double> figure = number(model);
        numbers.append(figure);
        // Duplicates are left out so that the size counts distinct values. If all models have the
        // same figure, there is one candidate and no column is marked.
        if (figure && *figure >= 0 && !candidates.contains(*figure)) {
            candidates.append(*figure);
        }
    }
    // Tests the figures and not the candidates: a row holding only negative figures has no
    // candidate but must still be shown.
    if (std::none_of(numbers.cbegin(), numbers.cend(),
                     [](const auto& figure) { return figure.has_value(); })) {
        return std::nullopt;
    }
    CompareLine line{label, {}, {}, false};
    std::optional<double> target;
    if (candidates.size() >= 2) {
        target = lowerIsBetter ? *std::min_element(candidates.cbegin(), candidates.cend())
                               : *std::max_element(candidates.cbegin(), candidates.cend());
    }
    for (int index = 0; index < numbers.size(); ++index) {
        const std::optional<double>& figure = numbers[index];
        line.values.append(figure ? text(*figure) : kNone);
        // Exact comparison of doubles is sound here, because the target is a copy of one of these
        // figures and not the result of a calculation. Two figures that look alike once formatted
        // are still not a tie if their raw values differ.
        if (figure && target && *figure == *target) {
            line.best.insert(index);
        }
    }
    return line;
}

// The order of the calls below is the order of the rows. The helpers capture the models and the
// list by reference, which is fine as they are all used before the function returns.
QList<CompareLine> compareLines(const QList<AIModel>& models, const std::optional<QString>& defaultModelId) {
    QList<CompareLine> lines;
    // The one place where absent rows are dropped, so the calls below need not check.
    const auto add = [&lines](std::optional<CompareLine> line) {
        if (line) {
            lines.append(std::move(*line));
        }
    };
    const auto text = [&](const QString& label, const CompareText& value, bool mono = false) {
        add(textLine(label, mono, models, value));
    };
    const auto number = [&](const QString& label, bool lowerIsBetter, const CompareNumber& value,
                            const std::function<QString(double)>& shown) {
        add(numberLine(label, lowerIsBetter, models, value, shown));
    };
    const auto price = [](double amount) { return priceText(amount); };
    const auto durationText = [](double milliseconds) { return Format::duration(wholeNumber(milliseconds)); };

    text(QStringLiteral("Fabricant"), [](const AIModel& m) { return nonEmpty(m.creatorName); });
    text(QStringLiteral("Route"), [](const AIModel& m) { return nonEmpty(Provider::routeLabel(m.route)); });
    text(QStringLiteral("Exécuté par"),
         [](const AIModel& m) { return nonEmpty(Provider::displayName(m.provider)); });
    text(QStringLiteral("Statut"), [&defaultModelId](const AIModel& m) {
        const QString status = modelStatusLabel(m).text;
        // An absent default id equals no model id, so the suffix then appears nowhere.
        return std::optional<QString>(defaultModelId == m.id ? status + QStringLiteral(" · défaut") : status);
    });
    text(QStringLiteral("Type"), [](const AIModel& m) { return std::optional<QString>(kindLabel(m.kind)); });
    number(
        QStringLiteral("Fenêtre de contexte"), false,
        [](const AIModel& m) {
            return m.contextWindow ? std::optional<double>(double(*m.contextWindow)) : std::nullopt;
        },
        tokensText);
    number(
        QStringLiteral("Sortie maximale"), false,
        [](const AIModel& m) {
            return m.maxOutputTokens ? std::optional<double>(double(*m.maxOutputTokens)) : std::nullopt;
        },
        tokensText);
    // A negative price anywhere on the model is replaced by -1, which priceText() displays as
    // "variable" and numberLine() keeps out of the ranking. Passed on as an ordinary low price, it
    // would win a row where lower is better.
    number(
        QStringLiteral("Prix d'entrée / M"), true,
        [](const AIModel& m) { return m.hasNegativePrice() ? std::optional<double>(-1) : m.inputPrice(); },
        price);
    number(
        QStringLiteral("Prix de sortie / M"), true,
        [](const AIModel& m) { return m.hasNegativePrice() ? std::optional<double>(-1) : m.outputPrice(); },
        price);
    number(
        QStringLiteral("Entrée en cache / M"), true, [](const AIModel& m) { return m.cachedInputPrice(); },
        price);
    text(QStringLiteral("Paliers de prix"), tiersText);
    text(QStringLiteral("Capacités"), capabilitiesText);
    text(QStringLiteral("Catégories"), [](const AIModel& m) {
        QStringList labels;
        for (const QString& category : m.categories) {
            labels.append(ModelFacet::categoryLabel(category));
        }
        return nonEmpty(labels.join(kJoin));
    });
    text(QStringLiteral("Entrées"), [](const AIModel& m) {
        return m.catalog ? nonEmpty(modalityList(m.catalog->inputModalities)) : std::nullopt;
    });
    text(QStringLiteral("Sorties"), [](const AIModel& m) {
        return m.catalog ? nonEmpty(modalityList(m.catalog->outputModalities)) : std::nullopt;
    });
    text(QStringLiteral("Efforts de raisonnement"), effortsText);
    text(QStringLiteral("Banc local · tests"), benchTestsText);
    number(
        QStringLiteral("Banc local · qualité"), false,
        [](const AIModel& m) { return benchFigure(m, &AIModel::Benchmark::qualityScore); },
        [](double score) { return wholeText(score) + QStringLiteral(" %"); });
    number(
        QStringLiteral("Banc local · premier jeton (p50)"), true,
        [](const AIModel& m) { return benchFigure(m, &AIModel::Benchmark::p50TtftMs); }, durationText);
    number(
        QStringLiteral("Banc local · durée (p50)"), true,
        [](const AIModel& m) { return benchFigure(m, &AIModel::Benchmark::p50LatencyMs); }, durationText);
    text(QStringLiteral("Bancs tiers disponibles"), outsideBenchmarksText);
    // The only row in monospace.
    text(
        QStringLiteral("Identifiant"), [](const AIModel& m) { return std::optional<QString>(m.id); }, true);
    return lines;
}

// Only the first letter of each piece is changed and the rest keeps its case, so "webDev_score"
// gives "WebDev Score". Leading, trailing and doubled underscores leave no extra spaces.
QString compareSourceTitle(const QString& id) {
    QStringList pieces;
    for (const QString& piece : id.split(u'_', Qt::SkipEmptyParts)) {
        pieces.append(piece.left(1).toUpper() + piece.mid(1));
    }
    return pieces.join(u' ');
}

// With the default widths, three models give 178 + 588 + 48 = 814 and four give exactly 1010. From
// five on the cap applies, and the columns no longer fit side by side in that width.
int compareWidth(int modelCount, int labelWidth, int columnWidth) {
    return std::min(1010, labelWidth + modelCount * columnWidth + 48);
}

} // namespace parlane
