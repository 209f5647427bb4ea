/*
 * Parses the tags typed in the editor, gathers the tags in use across prompts and compares tags.
 * Two notions of equality are at work: typed tags are deduplicated without regard to letter case,
 * while gathering and filtering respect case and treat only canonically equivalent spellings as
 * one.
 */
#include "library/PromptTags.h"

#include "catalog/CodePointOrder.h"
#include "library/EditorText.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace parlane {
namespace {

bool promptTagsIsHorizontalSpace(QChar unit) {
    // The carriage return counts as space so that text with CRLF line ends leaves none on a tag.
    // The line feed is absent because tagList splits on it first.
    return unit == u'\t' || unit == u'\r' || unit.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && promptTagsIsHorizontalSpace(text[start])) {
        ++start;
    }
    while (end > start && promptTagsIsHorizontalSpace(text[end - 1])) {
        --end;
    }
    return text.sliced(start, end - start);
}

QString composed(const QString& tag) {
    return tag.normalized(QString::NormalizationForm_C);
}

} // namespace

QStringList PromptTags::tagList(const QString& text) {
    QStringList kept;
    QSet<QString> seen;
    QString piece;
    // Ends the current piece: trims it, removes one leading "#" and keeps it unless it is empty or
    // already seen. Trimming comes first, so " #mail" loses its sign too; only one sign goes, so
    // "##a" becomes "#a".
    const auto take = [&] {
        QString tag = trimmedHorizontally(piece);
        piece.clear();
        if (tag.startsWith(u'#')) {
            tag.remove(0, 1);
        }
        if (tag.isEmpty()) {
            return;
        }
        // Lower case serves only to find duplicates; the first spelling is kept: "Mail, #mail,
        // MAIL" gives the single tag "Mail".
        const QString lowered = tag.toLower();
        if (!seen.contains(lowered)) {
            seen.insert(lowered);
            kept.append(tag);
        }
    };
    for (const QChar unit : text) {
        if (unit == u',' || unit == u'\n') {
            take();
        } else {
            piece.append(unit);
        }
    }
    // The last piece has no separator after it, so it must be taken here or the final tag would be
    // lost.
    take();
    return kept;
}

QStringList PromptTags::allTags(const QList<Prompt>& prompts) {
    struct Count {
        QString tag; // as first written
        QString key; // composed
        qsizetype count = 0;
    };
    QList<Count> counts;
    QHash<QString, qsizetype> positions;
    for (const Prompt& prompt : prompts) {
        for (const QString& tag : prompt.tags) {
            const QString key = composed(tag);
            // An "é" written as one code point or as "e" with a combining accent gives the same
            // key, so both spellings share one count and the first one met is shown.
            const auto found = positions.constFind(key);
            if (found == positions.constEnd()) {
                // The size is read before the append, so it is the index the new entry is about to
                // get.
                positions.insert(key, counts.size());
                counts.append({tag, key, 1});
            } else {
                ++counts[*found].count;
            }
        }
    }
    std::sort(counts.begin(), counts.end(), [](const Count& left, const Count& right) {
        if (left.count != right.count) {
            return left.count > right.count;
        }
        // Keys are unique, so this settles ties in use count and the order does not depend on the
        // sort being stable.
        return beforeByCodePoints(left.key, right.key);
    });
    QStringList tags;
    tags.reserve(counts.size());
    for (const Count& entry : counts) {
        tags.append(entry.tag);
    }
    return tags;
}

bool PromptTags::same(const QString& left, const QString& right) {
    return EditorText::canonicallyEqual(left, right);
}

bool PromptTags::carries(const Prompt& prompt, const QString& tag) {
    return std::any_of(prompt.tags.cbegin(), prompt.tags.cend(),
                       [&](const QString& own) { return same(own, tag); });
}

} // namespace parlane
