#pragma once
// The one table of named symbols of the formula language: each command name with its character and
// atom class, plus the named functions and the accents.
#include "text/math/MathAtom.h"

#include <QStringView>

namespace parlane {

struct MathSymbol {
    char32_t codepoint = 0;
    MathClass mathClass = MathClass::Ord;
    bool largeOperator = false;
    bool limitsInDisplay = false; // sum-like: limits above and below in display style
};

// A named function set upright (`\sin`), `limits` for those with limits below in display (`\lim`).
struct MathFunction {
    const char* text = "";
    bool limits = false;
};

// An accent command: its combining character, whether it stretches over its base, and whether it
// goes under it.
struct MathAccentInfo {
    char32_t codepoint = 0;
    bool stretchy = false;
    bool under = false;
};

namespace MathSymbols {

// The symbol named `name` (without its backslash), or null.
const MathSymbol* symbol(QStringView name);
const MathFunction* function(QStringView name);
const MathAccentInfo* accent(QStringView name);
// The symbol a character typed as itself stands for (∑ is \sum), or null.
const MathSymbol* symbolOfCharacter(char32_t codepoint);
// The character of a named delimiter (after \left, \big…), 0 when the name is none.
char32_t delimiter(QStringView name);
// The delimiter a typed character stands for ("<" is ⟨), 0 when it is none.
char32_t delimiterOfCharacter(char32_t c);
// The atom class of a character typed as itself (`+` is binary, `=` a relation…).
MathClass classOfCharacter(char32_t codepoint);
// The character a typed ASCII character stands for in math (`-` is the minus sign, `*` the asterisk
// operator).
char32_t mathCharacter(char32_t codepoint);

} // namespace MathSymbols

} // namespace parlane
