#pragma once
// Small constructors of the atoms the parser builds most.
#include "text/math/MathAtom.h"

#include <QString>

namespace parlane::MathAtoms {

inline MathAtom character(char32_t codepoint, MathClass mathClass,
                          MathAlphabet alphabet = MathAlphabet::Default) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Char;
    atom.codepoint = codepoint;
    atom.mathClass = mathClass;
    atom.alphabet = alphabet;
    return atom;
}

// `amount` em, or mu when `mu` is set.
inline MathAtom space(double amount, bool mu = false) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Space;
    atom.space = amount;
    atom.muSpace = mu;
    return atom;
}

inline MathAtom text(const QString& text, MathClass mathClass = MathClass::Ord,
                     MathTextFace face = MathTextFace::Upright) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Text;
    atom.text = text;
    atom.mathClass = mathClass;
    atom.textFace = face;
    return atom;
}

inline MathAtom group(MathList body, MathClass mathClass = MathClass::Ord) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Group;
    atom.body = std::move(body);
    atom.mathClass = mathClass;
    return atom;
}

// A style atom that changes the style to `level`.
inline MathAtom style(MathStyleLevel level) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Style;
    atom.style = level;
    return atom;
}

} // namespace parlane::MathAtoms
