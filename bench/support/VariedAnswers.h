/*
 * Turns a message index into French Markdown with no outside state: the index seeds a VariedDraw,
 * and that one generator is passed by reference through the helpers in `varied`, each call moving
 * it forward. The same index therefore gives the same text on every run, and adding, removing or
 * reordering a draw changes everything drawn after it. The index also goes straight into names and
 * numbers, and selects the kind of block and the code's language. Indexes must not be negative,
 * since remainders of them are used as list positions.
 */
#pragma once
// Questions and answers that are all different, for the benchmarks that open a long conversation the
// way a person's real one looks: each answer (about 1.8 KB on average) mixes prose with inline styles
// and formulas, and one of a list, a code block, a table, display formulas or a quote, every word and
// number drawn from the message's index, so no two texts share a cache entry.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace parlane::bench {

// splitmix64: a small, fixed pseudo-random sequence per message index.
class VariedDraw {
public:
    // Unsigned arithmetic wraps around, so every seed is valid. The multiplier is odd, hence two
    // different seeds never start from the same state.
    explicit VariedDraw(std::uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // The state only advances by a constant; the shifts and multiplications scramble a copy of it,
    // so the scrambled value never feeds back into the sequence.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be positive: zero would divide by zero. The remainder
    // is taken on the unsigned value, before the cast, so the result cannot be negative.
    int below(int bound) { return int(next() % std::uint64_t(bound)); }
    // Both ends are included: between(3, 7) is 3 + below(5), thus 3 to 7.
    int between(int low, int high) { return low + below(high - low + 1); }
    // The list must not be empty, and the reference returned is good only as long as the list is
    // left alone.
    const QString& pick(const QStringList& list) { return list[below(int(list.size()))]; }

private:
    std::uint64_t m_state;
};

namespace varied {

// Some entries, such as "l'inflation", have no space; `table` relies on the last word of each,
// which is then the whole entry.
inline const QStringList topics = {
    "les tables de hachage",   "la compression LZ77",      "le protocole TCP",      "les arbres B",
    "la transformée de Fourier", "le chiffrement AES",     "les réseaux de neurones", "la photosynthèse",
    "l'inflation",             "le théorème de Bayes",     "les index SQL",         "la mémoire cache",
    "les files de priorité",   "le ramasse-miettes",       "les coroutines",        "la régression linéaire",
    "le routage BGP",          "les nombres premiers",     "la gravitation",        "les courbes elliptiques",
    "le tri fusion",           "les automates finis",      "la thermodynamique",    "les tenseurs",
    "le calcul des impôts",    "la fermentation du pain",  "le budget d'un ménage", "les marées",
};
inline const QStringList subjects = {
    "Cette approche", "Le cas général", "Chaque étape", "Ce détail", "La version naïve", "Le compilateur",
    "Un bon test",    "Cette méthode",  "Le modèle",    "La mesure", "Le premier exemple", "Votre code",
};
inline const QStringList verbs = {
    "repose sur", "s'appuie sur", "simplifie", "complique", "accélère", "ralentit", "remplace", "explique",
    "garantit",   "évite",     "mesure",    "découpe",
};
inline const QStringList objects = {
    "la taille des données",     "le nombre de comparaisons", "la mémoire disponible",  "l'ordre des opérations",
    "la précision du résultat",  "le coût de chaque accès",   "la structure du problème", "les cas limites",
    "la lisibilité du code",     "la vitesse de convergence", "le volume des échanges", "la latence du réseau",
};
inline const QStringList closings = {
    "en pratique, c'est souvent suffisant",  "sauf quand les entrées sont déjà triées",
    "ce qui reste vrai à grande échelle",    "même si les constantes comptent",
    "à condition de mesurer avant de changer", "comme le montre l'exemple ci-dessous",
    "et c'est là que la plupart des erreurs se glissent", "tant que les hypothèses tiennent",
};
// Written without accents or spaces because they become parts of function names and SQL values in
// the code blocks.
inline const QStringList identifiers = {"valeur", "compte", "total", "index", "tampon", "resultat",
                                        "cle",    "noeud",  "poids", "limite", "pas",   "score"};
// The position matters: `codeBlock` takes index % 5. Its last branch writes Rust for whatever it
// does not recognise, so a language added here needs a branch of its own there.
inline const QStringList languages = {"cpp", "python", "sql", "javascript", "rust"};

// Joins subject, verb, object and closing, 12 x 12 x 12 x 8 = 13,824 combinations before any
// number is added. Four of the six draws insert bold text, code, a formula or italics in the
// middle; the other two leave the sentence plain. It ends with a space so that sentences can be
// strung together, and callers that need a clean end trim it.
inline QString sentence(VariedDraw& draw, int index) {
    QString text = draw.pick(subjects) + u' ' + draw.pick(verbs) + u' ' + draw.pick(objects);
    switch (draw.below(6)) {
    case 0:
        text += QStringLiteral(", avec **%1 %2** au plus").arg(draw.between(2, 999)).arg(draw.pick(identifiers));
        break;
    case 1:
        text += QStringLiteral(" : la fonction `%1_%2()` le montre").arg(draw.pick(identifiers)).arg(index % 97);
        break;
    case 2:
        text += QStringLiteral(", soit $O(n^{%1})$ dans le pire cas").arg(draw.between(1, 3));
        break;
    case 3:
        text += QStringLiteral(" (*voir la partie %1*)").arg(draw.between(1, 9));
        break;
    default:
        break;
    }
    return text + QStringLiteral(", ") + draw.pick(closings) + QStringLiteral(". ");
}

inline QString paragraph(VariedDraw& draw, int index, int sentences) {
    QString text;
    for (int each = 0; each < sentences; ++each) {
        text += sentence(draw, index);
    }
    // Drops the space left by the last sentence; the blank line added next closes the paragraph.
    text.chop(1);
    return text + QStringLiteral("\n\n");
}

// The language follows the index and the name carries it, so blocks of different indexes differ
// even when the draws agree. The opening fence is written here and the closing one after the
// branches, which must each end with a line break for that fence to stand on its own line.
inline QString codeBlock(VariedDraw& draw, int index) {
    const QString language = languages[index % languages.size()];
    const QString name = draw.pick(identifiers) + QStringLiteral("_%1").arg(index);
    const int lines = draw.between(8, 18);
    QString text = QStringLiteral("```") + language + u'\n';
    if (language == QStringLiteral("cpp")) {
        text += QStringLiteral("int %1(const std::vector<int>& entrees) {\n    int total = %2;\n").arg(name).arg(index % 13);
        for (int line = 0; line < lines; ++line) {
            text += QStringLiteral("    total += entrees[%1] * %2; // étape %3\n").arg(line).arg(draw.between(2, 90)).arg(line);
        }
        text += QStringLiteral("    return total;\n}\n");
    } else if (language == QStringLiteral("python")) {
        text += QStringLiteral("def %1(donnees, seuil=%2):\n    resultat = []\n").arg(name).arg(draw.between(1, 50));
        for (int line = 0; line < lines; ++line) {
            text += QStringLiteral("    if donnees[%1] > seuil * %2:\n        resultat.append(\"%3\")\n")
                        .arg(line).arg(draw.between(2, 9)).arg(draw.pick(identifiers));
        }
        text += QStringLiteral("    return resultat\n");
    } else if (language == QStringLiteral("sql")) {
        text += QStringLiteral("SELECT client_id, SUM(montant) AS total_%1\nFROM commandes\n").arg(index);
        // Half the drawn count, 4 to 9 conditions. Only the first may start with WHERE; the others
        // continue with AND.
        for (int line = 0; line < lines / 2; ++line) {
            text += QStringLiteral("  %1 statut_%2 = '%3'\n").arg(line == 0 ? "WHERE" : "AND").arg(line).arg(draw.pick(identifiers));
        }
        text += QStringLiteral("GROUP BY client_id\nORDER BY total_%1 DESC\nLIMIT %2;\n").arg(index).arg(draw.between(5, 100));
    } else if (language == QStringLiteral("javascript")) {
        text += QStringLiteral("export function %1(liste) {\n  const vus = new Map();\n").arg(name);
        for (int line = 0; line < lines; ++line) {
            // A percent sign followed by a space is no placeholder for `arg`, so the JavaScript
            // remainder operator survives: "x % %2" becomes "x % 7".
            text += QStringLiteral("  vus.set('%1', liste.filter((x) => x % %2 === %3).length);\n")
                        .arg(draw.pick(identifiers)).arg(draw.between(2, 11)).arg(line % 5);
        }
        text += QStringLiteral("  return vus;\n}\n");
    } else {
        text += QStringLiteral("fn %1(entrees: &[u32]) -> u64 {\n    let mut somme = 0u64;\n").arg(name);
        for (int line = 0; line < lines; ++line) {
            text += QStringLiteral("    somme += u64::from(entrees[%1]) << %2;\n").arg(line).arg(draw.between(0, 7));
        }
        text += QStringLiteral("    somme\n}\n");
    }
    return text + QStringLiteral("```\n\n");
}

inline QString table(VariedDraw& draw, int index) {
    const int columns = draw.between(3, 5);
    const int rows = draw.between(4, 8);
    QString text = QStringLiteral("| %1 ").arg(draw.pick(identifiers));
    // Grows in step with the header: GFM recognises a table only if the delimiter row has as many
    // cells as the header. The first column keeps the default alignment, odd ones go right and
    // even ones are centred.
    QString rule = QStringLiteral("|---");
    for (int column = 1; column < columns; ++column) {
        text += QStringLiteral("| %1 %2 ").arg(draw.pick(identifiers)).arg(column);
        rule += column % 2 == 0 ? QStringLiteral("|:---:") : QStringLiteral("|---:");
    }
    text += QStringLiteral("|\n") + rule + QStringLiteral("|\n");
    for (int row = 0; row < rows; ++row) {
        // The topic's last word labels the row, "LZ77" for "la compression LZ77". The number rises
        // with the row, so rows stay distinct when a word returns: index 107 gives 7, 8, 9 and so
        // on.
        text += QStringLiteral("| %1 %2 ").arg(draw.pick(topics).section(u' ', -1)).arg(index % 50 + row);
        for (int column = 1; column < columns; ++column) {
            text += QStringLiteral("| %1 ").arg(draw.between(1, 99999));
        }
        text += QStringLiteral("|\n");
    }
    return text + u'\n';
}

inline QString displayFormula(VariedDraw& draw) {
    // Both values are drawn before the choice of formula, so each call uses three draws even where
    // a formula leaves `b` out.
    const int a = draw.between(2, 40);
    const int b = draw.between(2, 9);
    switch (draw.below(7)) {
    case 0:
        // One `arg` call fills every copy of its placeholder, hence three values for five places.
        // The exponent and the divisor are b + 1, as in the integral of a power: a = 10 and b = 2
        // give 10^3/3.
        return QStringLiteral("$$\n\\sum_{k=1}^{%1} k^{%2} \\approx \\frac{%1^{%3}}{%3}\n$$\n\n").arg(a).arg(b).arg(b + 1);
    case 1:
        return QStringLiteral("$$\n\\int_0^{%1} x^{%2}\\,dx = \\frac{%1^{%3}}{%3}\n$$\n\n").arg(a).arg(b).arg(b + 1);
    case 2:
        return QStringLiteral("$$\nP(A_{%1} \\mid B) = \\frac{P(B \\mid A_{%1})\\,P(A_{%1})}{\\sum_{j=1}^{%2} P(B \\mid A_j)\\,P(A_j)}\n$$\n\n").arg(a).arg(b);
    case 3:
        return QStringLiteral("$$\n\\sigma_{%1} = \\sqrt{\\frac{1}{%2}\\sum_{i=1}^{%2}\\left(x_i - \\bar{x}\\right)^2}\n$$\n\n").arg(a).arg(b * 10);
    case 4:
        return QStringLiteral("$$\n\\hat{f}(\\xi_{%1}) = \\int_{-\\infty}^{\\infty} f(x)\\, e^{-2i\\pi x \\xi_{%1}}\\, dx\n$$\n\n").arg(a);
    case 5:
        return QStringLiteral("$$\n\\lim_{n \\to \\infty} \\left(1 + \\frac{%1}{n}\\right)^{n} = e^{%1}\n$$\n\n").arg(a);
    default:
        // In LaTeX the braces around the comma remove the space that follows punctuation, so it
        // reads as a decimal comma: b = 3 and a = 12 show 3,12.
        return QStringLiteral("$$\n\\mathbb{E}[X_{%1}] = \\sum_{x} x\\, p(x) = %2{,}%3\n$$\n\n").arg(a).arg(b).arg(a);
    }
}

inline QString list(VariedDraw& draw, int index, bool numbered) {
    QString text;
    const int items = draw.between(3, 6);
    for (int item = 0; item < items; ++item) {
        text += numbered ? QStringLiteral("%1. ").arg(item + 1) : QStringLiteral("- ");
        // The sentence is trimmed so that the item ends right at its line break; the blank line
        // after the loop keeps the following paragraph out of the last item.
        text += QStringLiteral("**%1** : ").arg(draw.pick(identifiers)) + sentence(draw, index).trimmed() + u'\n';
    }
    return text + u'\n';
}

} // namespace varied

// The question of turn `index`: one or two sentences, some with a line of code.
inline QString variedQuestion(int index) {
    // Questions take odd seeds and answers even ones, so the two never start from the same state:
    // turn 3 uses 7 and 8, turn 4 uses 9 and 10.
    VariedDraw draw(std::uint64_t(index) * 2 + 1);
    // The turn number is in the opening sentence, so two turns that draw the same topic still ask
    // different questions.
    QString text = QStringLiteral("Peux-tu m'expliquer ") + draw.pick(varied::topics) +
                   QStringLiteral(" (question %1) ?").arg(index);
    if (draw.below(3) == 0) {
        text += QStringLiteral(" ") + varied::sentence(draw, index).trimmed();
    }
    if (draw.below(5) == 0) {
        text += QStringLiteral("\nJ'ai essayé `%1(%2)` sans succès.").arg(draw.pick(varied::identifiers)).arg(index);
    }
    return text;
}

// The answer of turn `index`.
inline QString variedAnswer(int index) {
    VariedDraw draw(std::uint64_t(index) * 2 + 2);
    QString text = varied::paragraph(draw, index, draw.between(3, 7));
    // The kind of block goes round with the index instead of being drawn, so six turns in a row
    // show all six kinds. Code still meets every language, as 6 and 5 share no factor: answers 1,
    // 7, 13, 19 and 25 get Python, SQL, JavaScript, Rust and C++.
    switch (index % 6) {
    case 0:
        text += QStringLiteral("## %1\n\n").arg(draw.pick(varied::topics));
        text += varied::list(draw, index, false);
        break;
    case 1:
        text += varied::codeBlock(draw, index);
        break;
    case 2:
        text += varied::table(draw, index);
        break;
    case 3:
        text += varied::displayFormula(draw);
        // Ends with a space and no blank line, so the closing paragraph added after the switch
        // runs on in the same paragraph as these two formulas.
        text += QStringLiteral("Ici $x_{%1} = %2$ et $\\alpha = \\frac{%3}{%4}$. ")
                    .arg(index % 10).arg(draw.between(1, 500)).arg(draw.between(1, 9)).arg(draw.between(10, 99));
        break;
    case 4:
        text += varied::list(draw, index, true);
        // With index + 1, function names here end in 5, 11, 17, while those of case 1 end in 1, 7,
        // 13, so the two cases never share a name.
        text += varied::codeBlock(draw, index + 1);
        break;
    default:
        // The blank line ends the quote; without it the table's header would follow directly on
        // the quoted line.
        text += QStringLiteral("> ") + varied::sentence(draw, index).trimmed() + QStringLiteral("\n\n");
        text += varied::table(draw, index);
        break;
    }
    text += varied::paragraph(draw, index, draw.between(2, 5));
    if (draw.below(3) == 0) {
        text += varied::list(draw, index + 1, draw.below(2) == 0);
    }
    if (draw.below(4) == 0) {
        text += varied::displayFormula(draw);
    }
    // Every block ends with a blank line for the next one; this removes the last of them.
    return text.trimmed();
}

} // namespace parlane::bench
