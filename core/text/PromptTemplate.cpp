#include "text/PromptTemplate.h"

#include <QHash>
#include <QSet>

namespace parlane {

namespace {

// White space as the placeholder syntax has always read it: tab, line feed, form feed, carriage
// return and the Unicode separators (spaces, line and paragraph separators).
constexpr auto placeholderPattern =
    u"\\{\\{[\\t\\n\\f\\r\\p{Z}]*([^{}\\n]{1,60}?)[\\t\\n\\f\\r\\p{Z}]*\\}\\}";

// The spaces trimmed from a captured name: the tab and the Unicode space separators.
bool isNameSpace(QChar unit) {
    return unit == u'\t' || unit.category() == QChar::Separator_Space;
}

// The text the expression reads: the body, with every unpaired surrogate (which the expression
// engine refuses, matching nothing in the whole text) replaced by U+FFFD, one code unit for one, so
// that offsets still address the body.
QString matchable(const QString& body) {
    if (body.isValidUtf16()) {
        return body;
    }
    QString subject = body;
    for (qsizetype index = 0; index < subject.size(); ++index) {
        const QChar unit = subject[index];
        if (unit.isHighSurrogate() && index + 1 < subject.size() && subject[index + 1].isLowSurrogate()) {
            ++index;
        } else if (unit.isSurrogate()) {
            subject[index] = QChar::ReplacementCharacter;
        }
    }
    return subject;
}

// The placeholder's name, read from the body itself.
QString nameOf(const QString& body, const QRegularExpressionMatch& match) {
    const QStringView captured = QStringView(body).sliced(match.capturedStart(1), match.capturedLength(1));
    qsizetype start = 0;
    qsizetype end = captured.size();
    while (start < end && isNameSpace(captured[start])) {
        ++start;
    }
    while (end > start && isNameSpace(captured[end - 1])) {
        --end;
    }
    return captured.sliced(start, end - start).toString();
}

QString comparable(const QString& name) {
    return name.normalized(QString::NormalizationForm_C);
}

// The value for `name`: an exact key first, else a key canonically equivalent to it.
QString valueFor(const QString& name, const QMap<QString, QString>& values,
                 std::optional<QHash<QString, QString>>& byComparableName) {
    const auto exact = values.constFind(name);
    if (exact != values.cend()) {
        return *exact;
    }
    if (!byComparableName) {
        byComparableName.emplace();
        for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
            byComparableName->insert(comparable(entry.key()), entry.value());
        }
    }
    return byComparableName->value(comparable(name));
}

} // namespace

const std::optional<QRegularExpression>& PromptTemplate::placeholderRegex() {
    static const std::optional<QRegularExpression> regex = []() -> std::optional<QRegularExpression> {
        QRegularExpression expression(QString::fromUtf16(placeholderPattern),
                                      QRegularExpression::UseUnicodePropertiesOption);
        if (!expression.isValid()) {
            return std::nullopt;
        }
        // Compiled here, once, so that later matches from any thread only read it.
        expression.optimize();
        return expression;
    }();
    return regex;
}

QList<QString> PromptTemplate::variables(const QString& body) {
    const auto& regex = placeholderRegex();
    if (!regex) {
        return {};
    }
    QList<QString> names;
    QSet<QString> seen;
    const QString subject = matchable(body);
    for (const QRegularExpressionMatch& match : regex->globalMatch(subject)) {
        const QString name = nameOf(body, match);
        if (name.isEmpty()) {
            continue;
        }
        if (!seen.contains(comparable(name))) {
            seen.insert(comparable(name));
            names.append(name);
        }
    }
    return names;
}

QString PromptTemplate::fill(const QString& body, const QMap<QString, QString>& values) {
    const auto& regex = placeholderRegex();
    if (!regex) {
        return body;
    }
    QString result;
    result.reserve(body.size());
    qsizetype cursor = 0;
    std::optional<QHash<QString, QString>> byComparableName;
    const QString subject = matchable(body);
    for (const QRegularExpressionMatch& match : regex->globalMatch(subject)) {
        result.append(QStringView(body).sliced(cursor, match.capturedStart() - cursor));
        const QString value =
            values.isEmpty() ? QString() : valueFor(nameOf(body, match), values, byComparableName);
        const QStringView placeholder =
            QStringView(body).sliced(match.capturedStart(), match.capturedLength());
        result.append(value.isEmpty() ? placeholder : QStringView(value));
        cursor = match.capturedEnd();
    }
    result.append(QStringView(body).sliced(cursor));
    return result;
}

} // namespace parlane
