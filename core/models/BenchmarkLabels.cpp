/*
 * Extracts the numeric benchmark figures from a model's catalogue data and prepares their names
 * for display. Sources and figures are sorted by one shared comparison, so their order does not
 * vary with the locale.
 */
#include "models/BenchmarkLabels.h"

#include "models/NumericDictionary.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// Upper-cases the first user-visible letter without touching the rest (a surrogate pair included).
QString withFirstUpper(const QString& text) {
    // Guards the at(0) below, which needs at least one character.
    if (text.isEmpty()) {
        return text;
    }
    // A surrogate pair takes two code units and must be upper-cased whole; a lone high surrogate
    // at the end counts as one.
    const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(firstLength).toUpper() + text.mid(firstLength);
}

} // namespace

bool benchmarkNameLess(const QString& lhs, const QString& rhs) {
    // UTF-32 comparison: UTF-16 code units would misplace characters beyond the basic plane.
    const QList<uint> left = lhs.normalized(QString::NormalizationForm_C).toUcs4();
    // With code units, U+1F600 would sort before U+FF5E, as its first surrogate is 0xD83D.
    const QList<uint> right = rhs.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

QList<ModelDetail::BenchmarkSource> benchmarkSources(const AIModel& model) {
    QList<ModelDetail::BenchmarkSource> sources;
    if (!model.catalog || !model.catalog->benchmarks) {
        return sources;
    }
    const JSONValue::Object* benchmarks = model.catalog->benchmarks->objectRef();
    if (benchmarks == nullptr) {
        return sources;
    }
    for (auto it = benchmarks->cbegin(); it != benchmarks->cend(); ++it) {
        const JSONValue::Object* figures = it.value().objectRef();
        if (figures == nullptr) {
            continue;
        }
        QMap<QString, double> values = numericDictionary(*figures);
        // Sources left without a single numeric figure are dropped, so no empty group is returned.
        if (!values.isEmpty()) {
            sources.append({it.key(), std::move(values)});
        }
    }
    std::sort(sources.begin(), sources.end(),
              [](const auto& lhs, const auto& rhs) { return benchmarkNameLess(lhs.source, rhs.source); });
    return sources;
}

QList<std::pair<QString, double>> ModelDetail::BenchmarkSource::sortedValues() const {
    QList<std::pair<QString, double>> pairs;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        pairs.append({it.key(), it.value()});
    }
    // The map's own key order compares UTF-16 units, hence the second sort.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& lhs, const auto& rhs) { return benchmarkNameLess(lhs.first, rhs.first); });
    return pairs;
}

QString benchmarkLabel(const QString& name) {
    // Six is the length of "_index", removed only at the end: "coding_index" gives "Coding",
    // "math_index_v2" gives "Math index v2".
    QString label = name.endsWith(u"_index"_s) ? name.chopped(6) : name;
    label.replace(u'_', u' ');
    return withFirstUpper(label);
}

QString titleCasedKey(const QString& key) {
    // Empty pieces are skipped, so doubled or outer underscores add no blanks: "_price__per_token"
    // gives "Price Per Token".
    QStringList pieces = key.split(u'_', Qt::SkipEmptyParts);
    for (QString& piece : pieces) {
        piece = withFirstUpper(piece);
    }
    return pieces.join(u' ');
}

} // namespace parlane
