/*
 * Builds the text section by section until it passes 50,000 UTF-16 units, always ending on a whole
 * section. Code blocks, tables and formulas are rationed by counters and by the section's number,
 * so they all fall in the early sections and the rest is prose and lists. The result depends on
 * `salt` alone: the same salt gives the same text again.
 */
#pragma once
// A realistic answer of about 50 KB for the answer benchmarks: sections of prose with inline styles,
// lists, 5 code blocks, 2 tables and 20 formulas. `salt` changes every chunk, so a new salt misses every
// cache.
#include <QString>

namespace parlane::bench {

inline QString longAnswer(int salt) {
    const QString tag = QString::number(salt);
    QString text;
    int formulas = 0;
    int codeBlocks = 0;
    int tables = 0;
    for (int section = 0; text.size() < 50000; ++section) {
        text += QStringLiteral("## Section %1 (%2)\n\n").arg(section).arg(tag);
        for (int paragraph = 0; paragraph < 3; ++paragraph) {
            text +=
                QStringLiteral("Voici un paragraphe %1 avec du **gras**, de l'*italique*, du `code` et un "
                               "[lien](https://exemple.ca/%2). Il explique le sujet en détail, phrase après "
                               "phrase, pour remplir la colonne du message comme une vraie réponse. ")
                    .arg(tag)
                    .arg(section);
            if (formulas < 20) {
                // The counter is both the quota and the subscript, so the formulas run from x_{0}
                // to x_{19} without a repeat, one per paragraph up to the second paragraph of
                // section 6.
                text += QStringLiteral("La formule $x_{%1}^2 + y^2 = r^2$ en fait partie.").arg(formulas++);
            }
            text += QStringLiteral("\n\n");
        }
        text += QStringLiteral(
                    "- premier point %1\n- deuxième point avec `code`\n  - sous-point\n- [x] tâche faite\n\n"
                    "1. étape un\n2. étape deux\n3. étape trois\n\n")
                    .arg(tag);
        // Even sections only, so the five blocks land in sections 0, 2, 4, 6 and 8.
        if (codeBlocks < 5 && section % 2 == 0) {
            ++codeBlocks;
            text += QStringLiteral("```python\n# bloc %1\n").arg(tag);
            for (int line = 0; line < 25; ++line) {
                text +=
                    QStringLiteral("def fonction_%1(x, y=%1):\n    return x * y + \"texte\"  # commentaire\n")
                        .arg(line);
            }
            text += QStringLiteral("```\n\n");
        }
        // A remainder of 1 puts the two tables in sections 1 and 4; section 4 also holds a code
        // block.
        if (tables < 2 && section % 3 == 1) {
            ++tables;
            text += QStringLiteral("| Nom %1 | Valeur | Note |\n|:--|--:|:-:|\n").arg(tag);
            for (int row = 0; row < 12; ++row) {
                text += QStringLiteral("| ligne %1 | %2 | **bien** `ok` |\n").arg(row).arg(row * 17);
            }
            text += u'\n';
        }
    }
    return text;
}

} // namespace parlane::bench
