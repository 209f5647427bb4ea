#pragma once
// Letters and digits in the math alphabets, through the Unicode mathematical alphanumeric symbols.
#include "text/math/MathAtom.h"

namespace parlane {

namespace MathAlphabets {

// The character for `codepoint` in `alphabet`; `codepoint` itself when the alphabet has no form of it.
char32_t map(char32_t codepoint, MathAlphabet alphabet);

} // namespace MathAlphabets

} // namespace parlane
