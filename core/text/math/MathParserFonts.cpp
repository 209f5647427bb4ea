// The alphabets, styles and sizes of MathParser: \mathbf and its kin, the old switches (\bf, \rm…),
// \displaystyle and its kin, and the sizes from \tiny to \Huge.
#include "text/math/MathParser.h"

#include "text/math/MathAtoms.h"

namespace parlane {

namespace {

// The alphabet commands taking an argument: LaTeX's, unicode-math's \mathXX and \symXX, MathJax's.
const QHash<QString, MathAlphabet>& alphabets() {
    // Built once, on first use. The same table registers the commands in addFontHandlers and gives
    // alphabetCommand its alphabet, so a name added here needs no other change.
    static const QHash<QString, MathAlphabet> table = [] {
        QHash<QString, MathAlphabet> t;
        const auto add = [&t](std::initializer_list<const char*> names, MathAlphabet alphabet) {
            for (const char* name : names) {
                t.insert(QString::fromLatin1(name), alphabet);
            }
        };
        add({"mathrm", "mathup", "symrm", "symup"}, MathAlphabet::Roman);
        add({"mathit", "symit"}, MathAlphabet::Italic);
        add({"mathbf", "mathbfup", "symbf", "symbfup"}, MathAlphabet::Bold);
        add({"boldsymbol", "bm", "pmb", "mathbfit", "symbfit"}, MathAlphabet::BoldItalic);
        add({"mathsf", "mathsfup", "symsf", "symsfup"}, MathAlphabet::SansSerif);
        add({"mathsfit", "symsfit"}, MathAlphabet::SansSerifItalic);
        add({"mathbfsf", "mathbfsfup", "symbfsf", "symbfsfup"}, MathAlphabet::SansSerifBold);
        add({"mathbfsfit", "symbfsfit"}, MathAlphabet::SansSerifBoldItalic);
        add({"mathtt", "symtt"}, MathAlphabet::Monospace);
        add({"mathbb", "symbb", "Bbb"}, MathAlphabet::DoubleStruck);
        add({"mathcal", "mathscr", "symcal", "symscr"}, MathAlphabet::Calligraphic);
        add({"mathbfcal", "mathbfscr", "symbfcal", "symbfscr"}, MathAlphabet::BoldScript);
        add({"mathfrak", "symfrak"}, MathAlphabet::Fraktur);
        add({"mathbffrak", "symbffrak"}, MathAlphabet::BoldFraktur);
        // Default is an alphabet like the others here, so inside \mathbf{…} this command turns the
        // bold off for its own argument.
        add({"mathnormal", "symnormal"}, MathAlphabet::Default);
        return t;
    }();
    return table;
}

// The switches of plain TeX and LaTeX 2.09, which last until the end of their group.
const QHash<QString, MathAlphabet>& switches() {
    // Kept apart from alphabets() because these take no argument: fontSwitchCommand changes the
    // state and returns.
    static const QHash<QString, MathAlphabet> table = {
        {QStringLiteral("rm"), MathAlphabet::Roman},
        {QStringLiteral("it"), MathAlphabet::Italic},
        {QStringLiteral("bf"), MathAlphabet::Bold},
        {QStringLiteral("sf"), MathAlphabet::SansSerif},
        {QStringLiteral("tt"), MathAlphabet::Monospace},
        {QStringLiteral("cal"), MathAlphabet::Calligraphic},
        {QStringLiteral("frak"), MathAlphabet::Fraktur},
        {QStringLiteral("mit"), MathAlphabet::Italic},
        {QStringLiteral("oldstyle"), MathAlphabet::Roman},
    };
    return table;
}

// LaTeX's sizes against \normalsize (10 pt), and MathJax's \Tiny.
const QHash<QString, double>& sizes() {
    // From \normalsize up, each step is a factor of about 1.2: 1.2, 1.44, 1.728, 2.074, 2.488.
    static const QHash<QString, double> table = {
        {QStringLiteral("tiny"), 0.5},       {QStringLiteral("Tiny"), 0.6},
        {QStringLiteral("scriptsize"), 0.7}, {QStringLiteral("footnotesize"), 0.8},
        {QStringLiteral("small"), 0.9},      {QStringLiteral("normalsize"), 1.0},
        {QStringLiteral("large"), 1.2},      {QStringLiteral("Large"), 1.44},
        {QStringLiteral("LARGE"), 1.728},    {QStringLiteral("huge"), 2.074},
        {QStringLiteral("Huge"), 2.488},
    };
    return table;
}

} // namespace

// Insertion into a QHash replaces an entry with the same key, so a name that stands in two of
// these tables would go to the handler registered last.
void MathParser::addFontHandlers(QHash<QString, Handler>& t) {
    for (auto it = alphabets().cbegin(); it != alphabets().cend(); ++it) {
        t.insert(it.key(), &MathParser::alphabetCommand);
    }
    for (auto it = switches().cbegin(); it != switches().cend(); ++it) {
        t.insert(it.key(), &MathParser::fontSwitchCommand);
    }
    for (auto it = sizes().cbegin(); it != sizes().cend(); ++it) {
        t.insert(it.key(), &MathParser::sizeCommand);
    }
    // styleCommand tells these four apart by name, and treats whatever is not one of the first
    // three as \scriptscriptstyle.
    for (const char* name : {"displaystyle", "textstyle", "scriptstyle", "scriptscriptstyle"}) {
        t.insert(QString::fromLatin1(name), &MathParser::styleCommand);
    }
}

// The alphabet is parser state that holds while the argument is read. The old value is kept in a
// local, so commands nest: in \mathbf{x \mathrm{y} z} the z is bold again.
bool MathParser::alphabetCommand(const QString& name, MathList& list) {
    MathAtom atom = MathAtoms::group({});
    const MathAlphabet saved = m_alphabet;
    m_alphabet = alphabets().value(name);
    const bool parsed = parseArgument(atom.body);
    // Restored before the result is tested, so a failed argument does not leave the alphabet
    // changed.
    m_alphabet = saved;
    if (!parsed) {
        return false;
    }
    // \mathit and \mathtt set words in a text face, as TeX sets them in its text italic and
    // typewriter fonts: "diff" is one italic word, not four math letters.
    if (name == QLatin1String("mathit")) {
        // Only these two names join letters; \symit and \symtt share their alphabets but keep
        // single math letters. Joining comes before the test for a single character, so \mathit{d}
        // is by then a Text atom and stays in its group.
        joinWords(atom.body, MathTextFace::Italic);
    } else if (name == QLatin1String("mathtt")) {
        joinWords(atom.body, MathTextFace::Monospace);
    }
    // A single character keeps its class (\mathbf{+} stays binary), as it does in TeX.
    if (atom.body.size() == 1 && atom.body.front().kind == MathAtom::Kind::Char &&
        !atom.body.front().hasSup && !atom.body.front().hasSub) {
        // Only a bare character is unwrapped. One with a script, as in \mathbf{x^2}, stays inside
        // the group, so its script is kept apart from whatever follows the braces.
        list.push_back(std::move(atom.body.front()));
    } else {
        list.push_back(std::move(atom));
    }
    return true;
}

// Rebuilds the list from left to right, merging each run of ASCII letters and digits into one Text
// atom and moving other atoms across unchanged: ab+c1 becomes the word ab, the plus, and the word
// c1.
void MathParser::joinWords(MathList& list, MathTextFace face) {
    const auto isWordCharacter = [](const MathAtom& atom) {
        const char32_t c = atom.codepoint;
        return atom.kind == MathAtom::Kind::Char && !atom.largeOperator &&
               ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    };
    MathList joined;
    for (MathAtom& atom : list) {
        // A word with a script is closed. In ab^2c the 2 sits on the word ab, and c starts a new
        // word; adding c to the first word would move the script behind it.
        const bool extends = !joined.empty() && joined.back().kind == MathAtom::Kind::Text &&
                             joined.back().textFace == face && !joined.back().hasSup && !joined.back().hasSub;
        if (!isWordCharacter(atom)) {
            joined.push_back(std::move(atom));
            continue;
        }
        if (!extends) {
            // The new word starts empty, so first and later letters go through the same code
            // below.
            joined.push_back(MathAtoms::text(QString(), MathClass::Ord, face));
        }
        // Taken only after the push_back above, which may move the elements of the vector and
        // leave an earlier reference dangling.
        MathAtom& word = joined.back();
        word.text += QString::fromUcs4(&atom.codepoint, 1);
        // Scripts on the last letter belong to the word.
        word.hasSup = atom.hasSup;
        // Overwriting loses nothing, since a word that already has scripts is not extended. The
        // atom's codepoint has been read by now, so its lists can be moved out.
        word.hasSub = atom.hasSub;
        word.sup = std::move(atom.sup);
        word.sub = std::move(atom.sub);
    }
    list = std::move(joined);
}

// Saves nothing itself. Within the argument of an alphabet command, as in \mathbf{\rm x}, the
// switch ends when alphabetCommand puts its saved value back.
bool MathParser::fontSwitchCommand(const QString& name, MathList&) {
    m_alphabet = switches().value(name);
    return true;
}

// Unlike an alphabet, the style is no parser state: it goes into the list as an atom of its own,
// at the place where the command stood.
bool MathParser::styleCommand(const QString& name, MathList& list) {
    list.push_back(MathAtoms::style(name == QLatin1String("displaystyle")  ? MathStyleLevel::Display
                                    : name == QLatin1String("textstyle")   ? MathStyleLevel::Text
                                    : name == QLatin1String("scriptstyle") ? MathStyleLevel::Script
                                                                           : MathStyleLevel::ScriptScript));
    return true;
}

bool MathParser::sizeCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Style;
    atom.styleChange = MathAtom::StyleChange::Size;
    // A name missing from sizes() would give 0 here, so this handler must be registered only for
    // names in that table.
    atom.size = sizes().value(name);
    list.push_back(std::move(atom));
    return true;
}

} // namespace parlane
