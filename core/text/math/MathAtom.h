#pragma once
// The parsed form of a formula: math lists of atoms, as TeX's noads, before any layout.
#include "text/math/MathTextFonts.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace parlane {

// TeX's atom classes; they choose the spacing between neighbours.
enum class MathClass : uint8_t { Ord, Op, Bin, Rel, Open, Close, Punct, Inner };

// The four styles, each normal or cramped.
enum class MathStyleLevel : uint8_t { Display, Text, Script, ScriptScript };

// The alphabet a letter or digit is set in; `Default` is TeX's: Latin and lower-case Greek letters
// italic, the rest upright.
enum class MathAlphabet : uint8_t {
    Default,
    Roman,
    Italic,
    Bold,
    BoldItalic,
    SansSerif,
    Monospace,
    DoubleStruck,
    Calligraphic,
    Fraktur
};

struct MathAtom;
using MathList = std::vector<MathAtom>;

// One column of an array environment.
struct MathColumn {
    char align = 'c'; // 'l', 'c' or 'r'
    int rulesBefore = 0;
};

// A cell grid: `cells[row][column]`, rows of unequal length allowed.
struct MathArray {
    std::vector<MathColumn> columns; // may be shorter than the widest row: missing ones centre
    std::vector<std::vector<MathList>> cells;
    std::vector<int> rulesAbove; // `\hline` count above each row, plus one after the last
    int rulesAfterLastColumn = 0;
    MathStyleLevel cellStyle = MathStyleLevel::Text;
    double columnGap = 1.0;          // em between columns
    double rowGapExtra = 0;          // em added between rows (the jot of aligned displays)
    double rowStretch = 1.0;         // the strut of every row grows by this factor (cases: 1.2)
    bool alternateAlignment = false; // aligned, split: columns r, l, r, l… with a pair gap
    bool inheritStyle = false;       // substack: cells keep the surrounding style
};

struct MathAtom {
    enum class Kind : uint8_t {
        Char,     // `codepoint`
        Text,     // `text` shaped as one run (`\text`, function names)
        Group,    // `body`
        Fraction, // `body` over `second`; `thickness` < 0 gives the font's rule
        Radical,  // `body`, degree in `second`
        Accent,   // `codepoint` over (or under with `under`) `body`; `stretchy` for the wide forms
        Bar,      // over/underline of `body` (`under`)
        Stack,    // `second` set above (or under with `under`) `body`: overset, underset, stackrel
        Brace,    // over/underbrace `codepoint` of `body`, its label is the script
        Fenced,   // `delimiters` around `body`, with `\middle` dividers splitting it (`parts`)
        BigDelim, // `codepoint` at the `\big` step `size` (1, 1.5, 2, 2.5)
        Space,    // `space` em, or mu when `muSpace`
        Style,    // switches the style of the rest of the list to `style`
        Phantom,  // `body` measured, not drawn; `phantomWidth`/`phantomHeight` say what is kept
        Boxed,    // `body` framed
        Array,    // `array`, fenced by `delimiters` when set
        Rule,     // a filled box `space` em wide, `ruleHeight` above and `ruleDepth` below the baseline;
                  // a strut when it has no width
    };

    Kind kind = Kind::Char;
    MathClass mathClass = MathClass::Ord;
    char32_t codepoint = 0;
    QString text;
    MathList body;
    MathList second;
    std::vector<MathList> parts;
    std::vector<char32_t> delimiters; // left, middles…, right; 0 for "."
    MathList sup;
    MathList sub;
    bool hasSup = false;
    bool hasSub = false;
    // Scripts as limits above and below: -1 in display style only, 0 never, 1 always.
    int8_t limits = 0;
    bool largeOperator = false;
    bool under = false;
    bool stretchy = false;
    bool phantomWidth = true;
    bool phantomHeight = true;
    MathTextFace textFace = MathTextFace::Upright; // the face a Text atom is set in
    MathAlphabet alphabet = MathAlphabet::Default;
    double thickness = -1;
    double size = 0;
    double space = 0;
    bool muSpace = false;
    MathStyleLevel style = MathStyleLevel::Text;
    int8_t fractionStyle = -1; // forced style of a fraction's parts (dfrac, tfrac), -1 none
    char numeratorAlign = 'c'; // 'l' or 'r': the numerator to one side of the fraction (cfrac)
    double ruleHeight = 0;
    double ruleDepth = 0;
    MathArray array;
};

} // namespace parlane
