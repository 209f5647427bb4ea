#pragma once
// PromptListing: the prompts screen's list as the owner reads it: narrowed by one tag and a search
// text, favourites first, then the most used, then by title in natural order ("Prompt 2" before
// "Prompt 10", letter case ignored). The search ignores case and accents and looks into the title,
// the text and the tags, the words of the search being one piece.
//
// What the search and the title order need is prepared once per list (`setPrompts`), so a keystroke
// only compares prepared texts. Favourite flags and use counts are read from the list at each call,
// so a prompt changed in place (`prompt(i)`) is ordered by its new values at once. Pure; one thread.
#include "models/Prompt.h"

#include <QCollatorSortKey>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

class PromptListing {
public:
    PromptListing() = default;
    explicit PromptListing(QList<Prompt> prompts);

    const QList<Prompt>& prompts() const { return m_prompts; }
    void setPrompts(QList<Prompt> prompts);
    // The prompt at `index`, to change its favourite flag or its use count in place.
    Prompt& prompt(qsizetype index) { return m_prompts[index]; }
    // The position of the prompt with this id; absent when none has it.
    std::optional<qsizetype> indexOf(const QString& id) const;
    // Removes every prompt with this id.
    void remove(const QString& id);

    // The positions in prompts() of the prompts that pass the tag filter (exactly that tag, when one
    // is given) and the search, in display order.
    QList<qsizetype> filtered(const QString& query, const std::optional<QString>& tag) const;

    // The search text as matched: `query` without the white space at its ends (line breaks kept).
    static QString searchText(const QString& query);

private:
    struct Prepared {
        QStringList folded; // title, body, then each tag, folded for search
        QCollatorSortKey titleKey;
    };
    static Prepared prepare(const Prompt& prompt);

    QList<Prompt> m_prompts;
    QList<Prepared> m_prepared;
};

} // namespace parlane
