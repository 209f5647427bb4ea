/*
 * Filters and orders prompts for display without moving them: the result is a list of positions in
 * the stored list. Beside each prompt stands a prepared entry at the same index, with its folded
 * search texts and its title's sort key, and whatever adds, removes or reorders prompts must treat
 * both lists alike. Titles, texts and tags changed through prompt() are not prepared again, so
 * such changes need setPrompts. Positions stay valid only until the list is next set or shortened.
 */
#include "library/PromptListing.h"

#include "catalog/CatalogCollation.h"
#include "catalog/SearchFolding.h"
#include "library/PromptTags.h"

#include <algorithm>

namespace parlane {
namespace {

bool isSpaceButNotLineBreak(QChar unit) {
    // The tab is named apart because Unicode classes it as a control character, not as a space
    // separator; no-break spaces are covered by the category.
    return unit == u'\t' || unit.category() == QChar::Separator_Space;
}

} // namespace

PromptListing::PromptListing(QList<Prompt> prompts) {
    setPrompts(std::move(prompts));
}

PromptListing::Prepared PromptListing::prepare(const Prompt& prompt) {
    // Each field is folded on its own, so a search cannot match across the end of the title and
    // the start of the text.
    QStringList folded;
    folded.reserve(2 + prompt.tags.size());
    folded.append(foldForSearch(prompt.title));
    folded.append(foldForSearch(prompt.body));
    for (const QString& tag : prompt.tags) {
        folded.append(foldForSearch(tag));
    }
    return {folded, CatalogCollation::naturalCaseInsensitive().sortKey(prompt.title)};
}

void PromptListing::setPrompts(QList<Prompt> prompts) {
    m_prompts = std::move(prompts);
    m_prepared.clear();
    m_prepared.reserve(m_prompts.size());
    for (const Prompt& prompt : m_prompts) {
        m_prepared.append(prepare(prompt));
    }
}

std::optional<qsizetype> PromptListing::indexOf(const QString& id) const {
    for (qsizetype index = 0; index < m_prompts.size(); ++index) {
        if (m_prompts[index].id == id) {
            return index;
        }
    }
    return std::nullopt;
}

void PromptListing::remove(const QString& id) {
    // Goes from the end so that a removal shifts only entries already visited, and removes the
    // same index from both lists to keep them aligned.
    for (qsizetype index = m_prompts.size() - 1; index >= 0; --index) {
        if (m_prompts[index].id == id) {
            m_prompts.removeAt(index);
            m_prepared.removeAt(index);
        }
    }
}

QString PromptListing::searchText(const QString& query) {
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isSpaceButNotLineBreak(query[start])) {
        ++start;
    }
    while (end > start && isSpaceButNotLineBreak(query[end - 1])) {
        --end;
    }
    return query.sliced(start, end - start);
}

QList<qsizetype> PromptListing::filtered(const QString& query, const std::optional<QString>& tag) const {
    // A query of spaces alone leaves an empty needle, which turns the search off, so only the tag
    // filter applies.
    const QString needle = foldForSearch(searchText(query));
    QList<qsizetype> shown;
    shown.reserve(m_prompts.size());
    for (qsizetype index = 0; index < m_prompts.size(); ++index) {
        if (tag && !PromptTags::carries(m_prompts[index], *tag)) {
            continue;
        }
        const QStringList& folded = m_prepared[index].folded;
        if (!needle.isEmpty() && std::none_of(folded.cbegin(), folded.cend(),
                                              [&](const QString& field) { return field.contains(needle); })) {
            continue;
        }
        shown.append(index);
    }
    // A favourite used 0 times comes before another prompt used 9 times, since use counts are
    // compared only between prompts of equal favourite state. The sort is stable, so prompts equal
    // in all three respects keep their order in the list.
    std::stable_sort(shown.begin(), shown.end(), [this](qsizetype left, qsizetype right) {
        const Prompt& a = m_prompts[left];
        const Prompt& b = m_prompts[right];
        if (a.favorite != b.favorite) {
            return a.favorite;
        }
        if (a.useCount != b.useCount) {
            return a.useCount > b.useCount;
        }
        return m_prepared[left].titleKey.compare(m_prepared[right].titleKey) < 0;
    });
    return shown;
}

} // namespace parlane
