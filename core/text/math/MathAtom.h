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
    Fraktur,
    BoldScript,
    BoldFraktur,
    SansSerifBold,
    SansSerifItalic,
    SansSerifBoldItalic
};

struct MathAtom;
using MathList = std::vector<MathAtom>;

// One column of an array: its alignment, a width it takes at least (p{}, w{}{}), and material set
// before and after every cell of it (>{} and <{}).
struct MathColumn {
    char align = 'c'; // 'l', 'c' or 'r'
    double width = 0; // em
    MathList before;
    MathList after;
};

// What stands at one edge of a column: vertical rules (|, or dashed with :) and material (@{}, !{}).
// Material from @{} takes the place of the column gaps on both of its sides.
struct MathColumnEdge {
    int rules = 0;
    bool dashed = false;
    MathList material;
    bool replacesGap = false;
};

// A cell grid: `cells[row][column]`, rows of unequal length allowed.
struct MathArray {
    std::vector<MathColumn> columns;   // may be shorter than the widest row: missing ones repeat the last
    std::vector<MathColumnEdge> edges; // before each column, then after the last; may be empty
    std::vector<std::vector<MathList>> cells;
    std::vector<int> rulesAbove;       // `\hline` count above each row, plus one after the last
    std::vector<bool> dashedAbove;     // those rules are `\hdashline`s
    std::vector<double> rowSpaceBelow; // `\\[dimension]`: em added under a row
    std::vector<char> rowAlign; // multline's rows, `\shoveleft`…: 'l', 'c', 'r' or 0 for the column's
    MathStyleLevel cellStyle = MathStyleLevel::Text;
    double columnGap = 1.0;          // em between columns
    double rowGapExtra = 0;          // em added between rows (the jot of aligned displays)
    double rowStretch = 1.0;         // the strut of every row grows by this factor (cases: 1.2)
    bool alternateAlignment = false; // aligned, split: columns r, l, r, l… with a pair gap
    double pairGap = 2.0;            // em between the column pairs of an alternating array (alignat: 0)
    bool inheritStyle = false;       // substack: cells keep the surrounding style
    bool outerGaps = false;          // array: half a column gap outside the first and last columns
    bool cramped = false;            // subarray, crampedsubarray: cells in cramped style
    bool struts = true;              // rows at least one strut tall (not in subarrays)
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
        Style,    // changes the style or size of the rest of the list (`styleChange`)
        Phantom,  // `body` measured, not drawn; `phantomWidth`/`phantomHeight` say what is kept
        Boxed,    // `body` framed
        Array,    // `array`, fenced by `delimiters` when set (0 stands for ".")
        Rule,     // a filled box `space` em wide, `ruleHeight` above and `ruleDepth` below the baseline;
                  // a strut when it has no width
        Adjust,   // `body` moved by `shiftX`, `shiftY` em; `lap` gives it no width, `smash` no extents
        Choice,   // one of the four `parts`, by the style it is set in (\mathchoice)
        Arrow,    // the arrow `codepoint` stretched under `body` and over `second` (\xrightarrow)
    };

    // What a Style atom changes for the rest of its list.
    enum class StyleChange : uint8_t {
        Set,       // the style becomes `style`
        Size,      // the size becomes `size` times the normal size, the style stays
        NoDisplay, // display style becomes text style (math inside text), others stay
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
    StyleChange styleChange = StyleChange::Set;
    double shiftX = 0;
    double shiftY = 0;
    char lap = 0;           // 'l', 'r' or 'c': \llap, \rlap, \clap
    char smash = 0;         // 't', 'b' or 'a': \smash[t], [b], or both
    bool fill = false;      // a Space that stretches to fill its array cell (\hfill)
    bool nonScript = false; // a Space marker that drops the next space in script styles (\nonscript)
    MathArray array;
};

} // namespace parlane
