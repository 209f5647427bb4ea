#include "cache/SearchText.h"

#include <QChar>

namespace parlane::SearchText {

namespace {

bool searchTextIsBlank(char32_t character) {
    return character == U'\t' || QChar::category(character) == QChar::Separator_Space;
}

} // namespace

QString trimmed(QStringView text) {
    // Spaces and tabs are all in the basic plane, so UTF-16 units can be tested one by one.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && searchTextIsBlank(text.at(begin).unicode())) {
        ++begin;
    }
    while (end > begin && searchTextIsBlank(text.at(end - 1).unicode())) {
        --end;
    }
    return text.sliced(begin, end - begin).toString();
}

QString likePattern(QStringView text) {
    QString pattern;
    pattern.reserve(text.size() + 8);
    pattern += u'%';
    for (const QChar character : text) {
        if (character == u'\\' || character == u'%' || character == u'_') {
            pattern += u'\\';
        }
        pattern += character;
    }
    pattern += u'%';
    return pattern;
}

QStringList tokens(QStringView text) {
    QStringList result;
    QString current;
    // By code point, so letters outside the basic plane (surrogate pairs) stay inside their token.
    for (const uint character : text.toUcs4()) {
        if (QChar::isLetterOrNumber(character)) {
            current += QStringView(QChar::fromUcs4(character));
        } else if (!current.isEmpty()) {
            result.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty()) {
        result.append(current);
    }
    return result;
}

QString fullTextMatch(QStringView text) {
    QStringList terms;
    for (QString token : tokens(text)) {
        // Tokens hold no quote today; doubling keeps the term a string if that rule ever widens.
        token.replace(u'"', QStringLiteral("\"\""));
        terms.append(u'"' + token + QStringLiteral("\"*"));
    }
    return terms.join(u' ');
}

} // namespace parlane::SearchText
