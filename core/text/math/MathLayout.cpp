/*
 * Turns a list of math atoms into a tree of placed boxes, measured in font units. layout starts
 * layoutList, which settles atom classes, puts the spacing between neighbours and calls layoutAtom
 * for each atom; that builds the nucleus and hangs scripts or limits on it, going back into
 * layoutList for nested lists in their own style. Sizes and font constants are multiplied by the
 * scale of the style in force. A missing glyph does not stop the walk: the first one is kept in
 * m_error, which layout turns into the result's error at the end.
 */
#include "text/math/MathLayout.h"

#include "text/math/MathAlphabets.h"
#include "text/math/MathStretch.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace parlane {

namespace {

// TeX's spacing between atom classes (rows: left atom, columns: right atom, in the order of
// MathClass): 0 none, 1 thin, 2 medium, 3 thick; a, b, c the same three only outside scripts.
const char kSpacing[8][9] = {
    "01bc000a", // Ord
    "11#c000a", // Op
    "bb##b##b", // Bin
    "cc#0c00c", // Rel
    "00#00000", // Open
    "01bc000a", // Close
    "aa#aaaaa", // Punct
    "a1bca0aa", // Inner
};

// Whether `font` has every character of `text` but spaces.
bool covers(hb_font_t* font, const std::u32string& text) {
    // Only the presence of a glyph matters, so its id is discarded. Empty text counts as covered.
    hb_codepoint_t glyph = 0;
    return std::all_of(text.begin(), text.end(), [&](char32_t c) {
        return c == ' ' || c == 0xA0 || hb_font_get_nominal_glyph(font, c, &glyph);
    });
}

// The math font's alphabet that stands in for a text face that is not installed.
MathAlphabet fallbackAlphabet(MathTextFace face) {
    // Each face has its own alphabet, so words keep their look when the math font has those
    // letters.
    switch (face) {
    case MathTextFace::Upright:
        return MathAlphabet::Roman;
    case MathTextFace::Italic:
        return MathAlphabet::Italic;
    case MathTextFace::Bold:
        return MathAlphabet::Bold;
    case MathTextFace::BoldItalic:
        return MathAlphabet::BoldItalic;
    case MathTextFace::SansSerif:
        return MathAlphabet::SansSerif;
    case MathTextFace::Monospace:
        return MathAlphabet::Monospace;
    }
    return MathAlphabet::Roman;
}

// A glyph of a text face, its metrics read from that face (already in the math font's units).
MathBox textGlyphBox(hb_font_t* font, uint32_t glyph, char32_t codepoint, double scale) {
    MathBox box;
    box.kind = MathBox::Kind::Glyph;
    box.glyph = glyph;
    box.codepoint = codepoint;
    box.scale = scale;
    box.width = hb_font_get_glyph_h_advance(font, glyph) * scale;
    // HarfBuzz gives the top of the ink and a height that runs downwards as a negative number: a
    // bearing of 700 and a height of -900 put the bottom at -200, a descent of 200.
    hb_glyph_extents_t extents{};
    if (hb_font_get_glyph_extents(font, glyph, &extents)) {
        box.ascent = extents.y_bearing * scale;
        box.descent = -(extents.y_bearing + extents.height) * scale;
    }
    return box;
}

// After these classes, a binary operator has no left operand. Ord, Close and Inner can serve as
// one.
bool breaksBinary(MathClass previous) {
    return previous == MathClass::Bin || previous == MathClass::Op || previous == MathClass::Rel ||
           previous == MathClass::Open || previous == MathClass::Punct;
}

} // namespace

MathLayout::MathLayout(const MathFont& font, const MathTextFonts* textFonts)
    : m_font(font)
    , m_textFonts(textFonts) {
    // The constants are percentages, so 70 becomes a factor of 0.7. A font that gives zero leaves
    // the member's initial factor, since scripts scaled by zero would vanish.
    const double scriptPercent = font.constant(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN);
    const double scriptScriptPercent = font.constant(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN);
    if (scriptPercent > 0) {
        m_scriptScale = scriptPercent / 100.0;
    }
    if (scriptScriptPercent > 0) {
        m_scriptScriptScale = scriptScriptPercent / 100.0;
    }
}

Result<MathBox> MathLayout::layout(const MathList& list, bool display) {
    // The error belongs to one run; a leftover from an earlier formula would fail this one. As the
    // member is written during the walk, one object can serve only one layout at a time.
    m_error.clear();
    MathBox box =
        layoutList(list, MathStyle{display ? MathStyleLevel::Display : MathStyleLevel::Text, false, 1.0});
    // The box is complete even when a glyph was missing, but it is then dropped in favour of the
    // error.
    if (!m_error.isEmpty()) {
        return Error{m_error};
    }
    box.label = QStringLiteral("formula");
    return box;
}

// The level's factor and the size set by a size change multiply: a script factor of 0.7 at size
// 1.2 gives 0.84. Display and text differ in layout rules, not in scale.
double MathLayout::scale(MathStyle style) const {
    switch (style.level) {
    case MathStyleLevel::Display:
    case MathStyleLevel::Text:
        return style.size;
    case MathStyleLevel::Script:
        return m_scriptScale * style.size;
    case MathStyleLevel::ScriptScript:
        return m_scriptScriptScale * style.size;
    }
    return style.size;
}

MathStyle MathLayout::changedStyle(MathStyle current, const MathAtom& change) {
    switch (change.styleChange) {
    case MathAtom::StyleChange::Set:
        return current.at(change.style);
    case MathAtom::StyleChange::Size:
        // The new size replaces the old one instead of multiplying it, so two size changes in a
        // row leave just the second. Level and cramping stay.
        return {current.level, current.cramped, change.size};
    case MathAtom::StyleChange::NoDisplay:
        // Only display style is lowered; script styles must not grow back to text style.
        return current.isDisplay() ? current.at(MathStyleLevel::Text) : current;
    }
    return current;
}

// The result is the depth that MathFont::scriptVariant takes, with 0 for display and text.
int MathLayout::scriptDepth(MathStyle style) {
    return style.level == MathStyleLevel::Script ? 1 : style.level == MathStyleLevel::ScriptScript ? 2 : 0;
}

// Suits constants that are lengths; the two percentage constants are read straight from the font
// in the constructor.
double MathLayout::constant(hb_ot_math_constant_t which, MathStyle style) const {
    return m_font.constant(which) * scale(style);
}

double MathLayout::em(MathStyle style) const {
    return m_font.unitsPerEm() * scale(style);
}

uint32_t MathLayout::glyphOf(char32_t codepoint) {
    const uint32_t glyph = m_font.glyph(codepoint);
    // The first missing character is the one reported; later ones leave the message alone. Glyph 0
    // is still returned, so callers carry on and layout reports the failure.
    if (glyph == 0 && m_error.isEmpty()) {
        m_error =
            QStringLiteral("No glyph for U+%1").arg(static_cast<uint>(codepoint), 4, 16, QLatin1Char('0'));
    }
    return glyph;
}

double MathLayout::spaceBetween(MathClass left, MathClass right, MathStyle style) const {
    // The enum values index the table directly, so the order of MathClass and that of the rows and
    // columns must change together.
    const char code = kSpacing[static_cast<int>(left)][static_cast<int>(right)];
    int mu = 0;
    switch (code) {
    case '1':
        mu = 3;
        break;
    case '2':
        mu = 4;
        break;
    case '3':
        mu = 5;
        break;
    case 'a':
        mu = style.isScript() ? 0 : 3;
        break;
    case 'b':
        mu = style.isScript() ? 0 : 4;
        break;
    case 'c':
        mu = style.isScript() ? 0 : 5;
        break;
    // Both '0' and '#' end here and add no space; '#' marks pairs that reclassifyBinaries removes
    // beforehand.
    default:
        break;
    }
    // An em has 18 mu. Between an Ord and a Bin the code is 'b', so at 1000 units per em and scale
    // 1 the space is 4 * 1000 / 18, about 222 units, and in script styles it is 0.
    return mu * em(style) / 18.0;
}

// A binary operator with nothing to combine on one side is an ordinary atom.
void MathLayout::reclassifyBinaries(std::vector<ListItem>& items, bool afterOrd) {
    // Points to the last atom that is not a space, as spaces neither supply nor remove an operand.
    ListItem* previous = nullptr;
    for (ListItem& item : items) {
        if (item.atom->kind == MathAtom::Kind::Space) {
            continue;
        }
        // Looks left: the minus in "(-x" follows an Open and becomes Ord. At the start of the
        // list, `afterOrd` decides whether there is a left operand. Classes change in place, so in
        // "a+--b" the first minus turns Ord and then serves as left operand of the second, which
        // stays Bin.
        if (item.mathClass == MathClass::Bin && (previous ? breaksBinary(previous->mathClass) : !afterOrd)) {
            item.mathClass = MathClass::Ord;
        }
        const bool closes = item.mathClass == MathClass::Rel || item.mathClass == MathClass::Close ||
                            item.mathClass == MathClass::Punct;
        // Looks right: in "a+=b" the plus was accepted after "a", but the Rel that follows leaves
        // it without a right operand.
        if (closes && previous != nullptr && previous->mathClass == MathClass::Bin) {
            previous->mathClass = MathClass::Ord;
        }
        previous = &item;
    }
    // A binary operator at the end of the list has no right operand either.
    if (previous != nullptr && previous->mathClass == MathClass::Bin) {
        previous->mathClass = MathClass::Ord;
    }
}

MathBox MathLayout::layoutList(const MathList& list, MathStyle style, bool afterOrd) {
    // Two passes are needed, because an atom's class can depend on the atom after it, while the
    // spacing before it needs the final class. The items point into `list`, which must stay
    // unchanged meanwhile.
    std::vector<ListItem> items;
    items.reserve(list.size());
    MathStyle current = style;
    for (const MathAtom& atom : list) {
        if (atom.kind == MathAtom::Kind::Style) {
            // A style change holds for the rest of this list and ends with it, because `current`
            // is local.
            current = changedStyle(current, atom);
            continue;
        }
        items.push_back({&atom, atom.mathClass, current});
    }
    reclassifyBinaries(items, afterOrd);

    MathBox box = MathBox::makeList();
    // With `afterOrd`, the list is spaced as if an ordinary atom stood before it, so even its
    // first atom gets a space in front.
    bool hasPrevious = afterOrd;
    MathClass previousClass = MathClass::Ord;
    bool dropNextSpace = false;
    for (const ListItem& item : items) {
        const MathAtom& atom = *item.atom;
        if (atom.kind == MathAtom::Kind::Space) {
            // \nonscript drops the space after it in script styles.
            if (atom.nonScript) {
                // The marker itself adds no space. The flag covers just the next atom: a space
                // uses it up, and anything else clears it below.
                dropNextSpace = item.style.isScript();
            } else if (!std::exchange(dropNextSpace, false)) {
                // The amount is in mu or in em, and either way follows the size in force at this
                // space. The previous class is left alone, so the class spacing across an explicit
                // space is added as well.
                box.kern(atom.muSpace ? atom.space * em(item.style) / 18.0 : atom.space * em(item.style));
            }
            continue;
        }
        dropNextSpace = false;
        if (hasPrevious) {
            // The right atom's style decides, both for the em and for whether the spacing reserved
            // for non-script styles applies.
            box.kern(spaceBetween(previousClass, item.mathClass, item.style));
        }
        box.append(layoutAtom(atom, item.style));
        hasPrevious = true;
        previousClass = item.mathClass;
    }
    // A list of one glyph passes the glyph's italic correction and accent point on.
    if (box.children.size() == 1 && box.children.front().kind == MathBox::Kind::Glyph) {
        box.italic = box.children.front().italic;
        box.topAccent = box.children.front().topAccent;
    }
    return box;
}

MathBox MathLayout::layoutAtom(const MathAtom& atom, MathStyle style) {
    MathBox nucleus = layoutNucleus(atom, style);
    if (!atom.hasSup && !atom.hasSub) {
        return nucleus;
    }
    // 1 forces limits, -1 allows them in display style only, and any other value puts the scripts
    // at the side.
    const bool limits = atom.limits == 1 || (atom.limits == -1 && style.isDisplay());
    if (limits) {
        return attachLimits(std::move(nucleus), atom.hasSup ? &atom.sup : nullptr,
                            atom.hasSub ? &atom.sub : nullptr, style);
    }
    // Large operators are characters too; attachScripts tells them apart where it matters.
    const bool lone = atom.kind == MathAtom::Kind::Char;
    return attachScripts(std::move(nucleus), atom, style, lone);
}

// Lays out the atom without its scripts, which layoutAtom adds afterwards.
MathBox MathLayout::layoutNucleus(const MathAtom& atom, MathStyle style) {
    switch (atom.kind) {
    case MathAtom::Kind::Char:
        return atom.largeOperator ? layoutLargeOperator(atom, style) : layoutChar(atom, style);
    case MathAtom::Kind::Text:
        return layoutText(atom, style);
    case MathAtom::Kind::Group:
        return layoutList(atom.body, style);
    case MathAtom::Kind::Fraction:
        return layoutFraction(atom, style);
    case MathAtom::Kind::Radical:
        return layoutRadical(atom, style);
    case MathAtom::Kind::Accent:
        return layoutAccent(atom, style);
    case MathAtom::Kind::Bar:
        return layoutBar(atom, style);
    case MathAtom::Kind::Stack:
        return layoutStack(atom, style);
    case MathAtom::Kind::Brace:
        return layoutBrace(atom, style);
    case MathAtom::Kind::Fenced:
        return layoutFenced(atom, style);
    case MathAtom::Kind::BigDelim:
        return layoutBigDelimiter(atom, style);
    case MathAtom::Kind::Phantom:
        return layoutPhantom(atom, style);
    case MathAtom::Kind::Boxed:
        return layoutBoxed(atom, style);
    case MathAtom::Kind::Array:
        return layoutArray(atom, style);
    case MathAtom::Kind::Rule:
        return layoutRule(atom, style);
    case MathAtom::Kind::Adjust:
        return layoutAdjust(atom, style);
    case MathAtom::Kind::Choice:
        // The parts are indexed by style level, so they must follow the order of MathStyleLevel.
        // Only the chosen one is laid out.
        return layoutList(atom.parts.at(static_cast<std::size_t>(style.level)), style);
    case MathAtom::Kind::Arrow:
        return layoutArrow(atom, style);
    // layoutList handles these two itself; reached from elsewhere they give an empty box.
    case MathAtom::Kind::Space:
    case MathAtom::Kind::Style:
        break;
    }
    return MathBox::makeList();
}

MathBox MathLayout::layoutChar(const MathAtom& atom, MathStyle style) {
    // Tries in turn the letter in its alphabet, the plain letter, and the sans text face, and
    // records an error only when all of them fail.
    char32_t codepoint = MathAlphabets::map(atom.codepoint, atom.alphabet);
    uint32_t glyph = m_font.glyph(codepoint);
    if (glyph == 0 && codepoint != atom.codepoint) {
        // The font lacks this alphabet's letter: the plain letter stands in.
        codepoint = atom.codepoint;
        glyph = m_font.glyph(codepoint);
    }
    if (glyph == 0) {
        // A symbol the math font lacks (◇, ⇢, ϝ…) comes from the sans text face, drawn like its own.
        hb_font_t* fallback = m_textFonts != nullptr ? m_textFonts->font(MathTextFace::SansSerif) : nullptr;
        hb_codepoint_t fallbackGlyph = 0;
        if (fallback != nullptr && hb_font_get_nominal_glyph(fallback, codepoint, &fallbackGlyph)) {
            MathBox box = textGlyphBox(fallback, fallbackGlyph, codepoint, scale(style));
            // Glyph ids mean something only within their own font, so the box must name the face
            // the id came from.
            box.face = static_cast<uint8_t>(MathTextFace::SansSerif);
            return box;
        }
        // Looks the character up again only so that glyphOf records the error.
        glyph = glyphOf(codepoint);
    }
    return MathStretch::glyphBox(m_font, m_font.scriptVariant(glyph, scriptDepth(style)), codepoint,
                                 scale(style));
}

MathBox MathLayout::layoutText(const MathAtom& atom, MathStyle style) {
    const std::u32string typed = atom.text.toStdU32String();
    hb_font_t* face = m_textFonts != nullptr ? m_textFonts->font(atom.textFace) : nullptr;
    // The face is used for the whole text or not at all: one character it lacks sends every word
    // to the math font, so a text never mixes two fonts.
    if (face != nullptr && covers(face, typed)) {
        return shapeText(typed, face, static_cast<uint8_t>(atom.textFace), style);
    }
    // Upright text, and words whose face is missing, take the math font's own letters.
    const MathAlphabet alphabet = fallbackAlphabet(atom.textFace);
    std::u32string text;
    for (const char32_t c : typed) {
        const char32_t mapped = MathAlphabets::map(c, alphabet);
        // A character without a form in that alphabet stays as typed; if the font lacks that too,
        // shapeText reports it.
        text.push_back(m_font.glyph(mapped) != 0 ? mapped : c);
    }
    return shapeText(text, m_font.hbFont(), 0, style);
}

// Shapes the whole run at once, so that the font's kerning and ligatures apply. `face` 0 stands
// for the math font, and `font` must be the one `face` names, because the glyph ids are later read
// through it.
MathBox MathLayout::shapeText(const std::u32string& text, hb_font_t* font, uint8_t face, MathStyle style) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        0, static_cast<int>(text.size()));
    // Shaping needs a script and a direction, which are guessed from the characters.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double glyphScale = scale(style);
    MathBox box = MathBox::makeList(QStringLiteral("text"));
    double x = 0;
    for (unsigned int i = 0; i < count; ++i) {
        // The cluster is an index into `text`, one entry per character. A ligature carries the
        // index of its first character, so that one stands for the whole glyph.
        const char32_t codepoint = infos[i].cluster < text.size() ? text[infos[i].cluster] : 0;
        // After shaping, this field holds a glyph id rather than a character, and 0 means the font
        // has none. Spaces are let through since they draw nothing.
        if (infos[i].codepoint == 0 && codepoint != ' ' && codepoint != 0xA0 && m_error.isEmpty()) {
            m_error = QStringLiteral("No glyph for U+%1")
                          .arg(static_cast<uint>(codepoint), 4, 16, QLatin1Char('0'));
        }
        MathBox glyph = face == 0 ? MathStretch::glyphBox(m_font, infos[i].codepoint, codepoint, glyphScale)
                                  : textGlyphBox(font, infos[i].codepoint, codepoint, glyphScale);
        glyph.face = face;
        // Offsets move only this glyph; the advance alone moves the pen for the next one.
        box.place(std::move(glyph), x + positions[i].x_offset * glyphScale,
                  positions[i].y_offset * glyphScale);
        x += positions[i].x_advance * glyphScale;
    }
    // The width is the sum of the advances, not the reach of the ink.
    box.width = x;
    hb_buffer_destroy(buffer);
    return box;
}

MathBox MathLayout::layoutLargeOperator(const MathAtom& atom, MathStyle style) {
    // A letter made an operator (\mathop{X}) keeps its alphabet.
    char32_t codepoint = MathAlphabets::map(atom.codepoint, atom.alphabet);
    if (m_font.glyph(codepoint) == 0) {
        codepoint = atom.codepoint;
    }
    // Goes through glyphOf so that a symbol missing in both forms is recorded as an error.
    const uint32_t glyph = glyphOf(codepoint);
    const double glyphScale = scale(style);
    // Display style asks for a variant of at least the font's minimum operator height; other
    // styles keep the base glyph.
    MathBox symbol = style.isDisplay()
                         ? MathStretch::variantOfHeight(
                               m_font, glyph, codepoint,
                               constant(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT, style), glyphScale)
                         : MathStretch::glyphBox(m_font, glyph, codepoint, glyphScale);
    // Operators sit centred on the math axis.
    const double shift =
        constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style) - (symbol.ascent - symbol.descent) / 2;
    MathBox box = MathBox::makeList(QStringLiteral("op"));
    // Read before the symbol is moved into the box.
    box.italic = symbol.italic;
    box.width = symbol.width;
    box.place(std::move(symbol), 0, shift);
    return box;
}

MathBox MathLayout::attachScripts(MathBox base, const MathAtom& atom, MathStyle style, bool lone) {
    const MathStyle supStyle = style.superscript();
    const MathStyle subStyle = style.subscript();
    MathBox sup = atom.hasSup ? layoutList(atom.sup, supStyle) : MathBox::makeList();
    MathBox sub = atom.hasSub ? layoutList(atom.sub, subStyle) : MathBox::makeList();
    sup.label = QStringLiteral("sup");
    sub.label = QStringLiteral("sub");
    // A lone character's scripts start from its baseline; a box's hang from its top and bottom.
    const bool fromBaseline = lone && !atom.largeOperator;
    // `up` and `down` are distances from the base's baseline, both positive away from it. These
    // are starting values; the font's minimum shifts and clearances below can only push them
    // outwards until both scripts have to be fitted together.
    double up = fromBaseline
                    ? 0
                    : base.ascent - constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX, supStyle);
    double down =
        fromBaseline ? 0 : base.descent + constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN, subStyle);
    if (atom.hasSup) {
        // The last term keeps the bottom of a deep superscript at the font's minimum height above
        // the baseline.
        up = std::max({up,
                       constant(style.cramped ? HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED
                                              : HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP,
                                style),
                       sup.descent + constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN, style)});
    }
    if (atom.hasSub) {
        down = std::max(down, constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, style));
        // The limit on the subscript's top applies only when it stands alone; beside a superscript
        // the gap rule below keeps them apart.
        if (!atom.hasSup) {
            down = std::max(down, sub.ascent - constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX, style));
        }
    }
    if (atom.hasSup && atom.hasSub) {
        // Distance from the superscript's bottom to the subscript's top. With up 400, superscript
        // descent 100, subscript ascent 450 and down 200, it is 300 - 250 = 50; a minimum of 160
        // then lowers the subscript by 110, to 310.
        const double gap = (up - sup.descent) - (sub.ascent - down);
        const double gapMin = constant(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN, style);
        if (gap < gapMin) {
            down += gapMin - gap;
        }
        const double lift =
            constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT, style) - (up - sup.descent);
        // Both scripts rise by the same amount, which keeps the gap just secured. Continuing the
        // example, a bottom limit of 380 gives a lift of 80: up becomes 480, down 230, and the gap
        // is still 160.
        if (lift > 0) {
            up += lift;
            down -= lift;
        }
    }
    // The superscript clears the base's italic overhang; the subscript tucks under it.
    const double italic = lone || atom.largeOperator ? base.italic : 0;
    const double baseWidth = base.width;
    MathBox box = MathBox::makeList(QStringLiteral("scripts"));
    box.place(std::move(base), 0, 0);
    double scriptsEnd = baseWidth;
    if (atom.hasSup) {
        // Taking the maximum keeps a script of negative width from pulling the end back inside the
        // base.
        scriptsEnd = std::max(scriptsEnd, baseWidth + italic + sup.width);
        box.place(std::move(sup), baseWidth + italic, up);
    }
    if (atom.hasSub) {
        scriptsEnd = std::max(scriptsEnd, baseWidth + sub.width);
        box.place(std::move(sub), baseWidth, -down);
    }
    box.width = scriptsEnd + constant(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT, style);
    return box;
}

MathBox MathLayout::attachLimits(MathBox base, const MathList* above, const MathList* below,
                                 MathStyle style) {
    // A null list means that side has no limit; its empty box has no part in the placing below.
    MathBox upper = above ? layoutList(*above, style.superscript()) : MathBox::makeList();
    MathBox lower = below ? layoutList(*below, style.subscript()) : MathBox::makeList();
    upper.label = QStringLiteral("upper");
    lower.label = QStringLiteral("lower");
    const double italic = base.italic;
    // The widest of the three sets the width, and the others are centred in it.
    const double width = std::max({base.width, upper.width, lower.width});
    MathBox box = MathBox::makeList(QStringLiteral("limits"));
    const double baseAscent = base.ascent;
    const double baseDescent = base.descent;
    const double baseWidth = base.width;
    box.place(std::move(base), (width - baseWidth) / 2, 0);
    if (above != nullptr) {
        // Measured from the base's top to the upper limit's baseline. With a minimum rise of 200,
        // a gap of 100 and a descent of 150, the gap rule wins and the rise is 250.
        const double rise =
            std::max(constant(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN, style),
                     constant(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN, style) + upper.descent);
        // Half the italic correction moves the upper limit right and, below, the lower one left,
        // following the slant of the operator. At width 1000, a limit 400 wide and a correction of
        // 100, x is 350 above and 250 below instead of 300.
        const double x = (width - upper.width + italic) / 2;
        box.place(std::move(upper), x, baseAscent + rise);
    }
    if (below != nullptr) {
        const double drop = std::max(constant(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN, style),
                                     constant(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN, style) + lower.ascent);
        const double x = (width - lower.width - italic) / 2;
        box.place(std::move(lower), x, -(baseDescent + drop));
    }
    // TeX pads limits beyond them by its fifth big-operator spacing, the font's stack gap.
    const double padding = constant(HB_OT_MATH_CONSTANT_STACK_GAP_MIN, style);
    // Added after the pieces are placed, so that it lies outside them, and only on a side that has
    // a limit.
    if (above != nullptr) {
        box.ascent += padding;
    }
    if (below != nullptr) {
        box.descent += padding;
    }
    box.width = width;
    return box;
}

} // namespace parlane
