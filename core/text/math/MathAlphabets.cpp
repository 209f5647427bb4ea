/*
 * Turns a plain letter or digit into its styled form by arithmetic on code points. map() picks the
 * start of the alphabet's block, and latin() or greek() adds the character's offset within it.
 * Latin results then pass through hole(), since some slots of those blocks are not assigned. A
 * character that an alphabet does not cover comes back unchanged, and nothing is kept between
 * calls.
 */
#include "text/math/MathAlphabets.h"

namespace parlane {

namespace {

bool isUpper(char32_t c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(char32_t c) {
    return c >= 'a' && c <= 'z';
}
bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isGreekUpper(char32_t c) {
    // 0x3A2 is unassigned in Unicode. Its slot in the math blocks holds another symbol, so letting
    // it through would turn a non-letter into that symbol.
    return c >= 0x391 && c <= 0x3A9 && c != 0x3A2;
}
bool isGreekLower(char32_t c) {
    return c >= 0x3B1 && c <= 0x3C9;
}

// The letters that Unicode encodes outside the alphanumeric block (the "holes").
char32_t hole(char32_t mapped) {
    // The keys are computed slots, not input characters: italic h gives 0x1D434 + 26 + 7 =
    // 0x1D455, which becomes 0x210E here.
    switch (mapped) {
    case 0x1D455:
        return 0x210E; // italic h
    case 0x1D49D:
        return 0x212C;
    case 0x1D4A0:
        return 0x2130;
    case 0x1D4A1:
        return 0x2131;
    case 0x1D4A3:
        return 0x210B;
    case 0x1D4A4:
        return 0x2110;
    case 0x1D4A7:
        return 0x2112;
    case 0x1D4A8:
        return 0x2133;
    case 0x1D4AD:
        return 0x211B;
    case 0x1D4BA:
        return 0x212F;
    case 0x1D4BC:
        return 0x210A;
    case 0x1D4C4:
        return 0x2134;
    case 0x1D506:
        return 0x212D;
    case 0x1D50B:
        return 0x210C;
    case 0x1D50C:
        return 0x2111;
    case 0x1D515:
        return 0x211C;
    case 0x1D51D:
        return 0x2128;
    case 0x1D53A:
        return 0x2102;
    case 0x1D53F:
        return 0x210D;
    case 0x1D545:
        return 0x2115;
    case 0x1D547:
        return 0x2119;
    case 0x1D548:
        return 0x211A;
    case 0x1D549:
        return 0x211D;
    case 0x1D551:
        return 0x2124;
    default:
        return mapped;
    }
}

char32_t latin(char32_t c, char32_t upperStart) {
    // Needs an ASCII letter, because anything that is not a capital is taken as a small letter.
    // The 26 small letters follow the 26 capitals: double-struck C is 0x1D538 + 2 = 0x1D53A, then
    // 0x2102 through hole().
    return hole(upperStart + (isUpper(c) ? c - 'A' : 26 + (c - 'a')));
}

// Greek in the italic, bold and bold italic blocks: capitals from Alpha, small letters from alpha.
char32_t greek(char32_t c, char32_t upperStart) {
    if (isGreekUpper(c)) {
        return upperStart + (c - 0x391);
    }
    if (isGreekLower(c)) {
        // Capitals take slots 0 to 24 and nabla slot 25, so alpha stands at 26: bold alpha is
        // 0x1D6A8 + 26 = 0x1D6C2.
        return upperStart + 26 + (c - 0x3B1);
    }
    // The variant forms follow the partial differential sign in each block.
    const char32_t variants[] = {0x3F5, 0x3D1, 0x3F0, 0x3D5, 0x3F1, 0x3D6};
    for (int i = 0; i < 6; ++i) {
        // The order of `variants` is the order of the slots from 52 on, so it must not be sorted:
        // italic 0x3D5, at index 3, gives 0x1D6E2 + 55 = 0x1D719.
        if (c == variants[i]) {
            return upperStart + 52 + static_cast<char32_t>(i);
        }
    }
    return c;
}

bool isGreekSmallVariant(char32_t c) {
    // Must list the same characters as `variants` in greek(), or the default alphabet would leave
    // some of them upright.
    return c == 0x3F5 || c == 0x3D1 || c == 0x3F0 || c == 0x3D5 || c == 0x3F1 || c == 0x3D6;
}

} // namespace

char32_t MathAlphabets::map(char32_t c, MathAlphabet alphabet) {
    const bool letter = isUpper(c) || isLower(c);
    switch (alphabet) {
    case MathAlphabet::Default:
        if (letter) {
            return latin(c, 0x1D434);
        }
        // greek() would slant capitals too, so they are kept away from it here; Italic below calls
        // it without this test.
        return isGreekLower(c) || isGreekSmallVariant(c) ? greek(c, 0x1D6E2) : c;
    case MathAlphabet::Roman:
        return c;
    case MathAlphabet::Italic:
        return letter ? latin(c, 0x1D434) : greek(c, 0x1D6E2);
    case MathAlphabet::Bold:
        return letter ? latin(c, 0x1D400) : isDigit(c) ? 0x1D7CE + (c - '0') : greek(c, 0x1D6A8);
    case MathAlphabet::BoldItalic:
        // Unicode has no bold italic digits, so the upright bold ones serve: 7 gives 0x1D7CE + 7 =
        // 0x1D7D5.
        return letter ? latin(c, 0x1D468) : isDigit(c) ? 0x1D7CE + (c - '0') : greek(c, 0x1D71C);
    case MathAlphabet::SansSerif:
        return letter ? latin(c, 0x1D5A0) : isDigit(c) ? 0x1D7E2 + (c - '0') : c;
    case MathAlphabet::Monospace:
        return letter ? latin(c, 0x1D670) : isDigit(c) ? 0x1D7F6 + (c - '0') : c;
    case MathAlphabet::DoubleStruck:
        return letter ? latin(c, 0x1D538) : isDigit(c) ? 0x1D7D8 + (c - '0') : c;
    case MathAlphabet::Calligraphic:
        return isUpper(c) || isLower(c) ? latin(c, 0x1D49C) : c;
    case MathAlphabet::Fraktur:
        return letter ? latin(c, 0x1D504) : c;
    case MathAlphabet::BoldScript:
        return letter ? latin(c, 0x1D4D0) : c;
    case MathAlphabet::BoldFraktur:
        return letter ? latin(c, 0x1D56C) : c;
    case MathAlphabet::SansSerifBold:
        return letter ? latin(c, 0x1D5D4) : isDigit(c) ? 0x1D7EC + (c - '0') : greek(c, 0x1D756);
    case MathAlphabet::SansSerifItalic:
        return letter ? latin(c, 0x1D608) : c;
    case MathAlphabet::SansSerifBoldItalic:
        return letter ? latin(c, 0x1D63C) : isDigit(c) ? 0x1D7EC + (c - '0') : greek(c, 0x1D790);
    }
    return c;
}

} // namespace parlane
