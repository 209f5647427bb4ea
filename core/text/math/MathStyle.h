#pragma once
// A TeX style: one of the four levels, normal or cramped, with the styles derived from it.
#include "text/math/MathAtom.h"

namespace parlane {

struct MathStyle {
    MathStyleLevel level = MathStyleLevel::Text;
    bool cramped = false;
    double size = 1.0; // \tiny … \Huge: a factor on every dimension, kept by the derived styles

    bool isDisplay() const { return level == MathStyleLevel::Display; }
    // Scripts and sub-scripts: tight spacing and scaled-down glyphs.
    bool isScript() const { return level >= MathStyleLevel::Script; }

    MathStyle cramp() const { return {level, true, size}; }
    MathStyle superscript() const { return {smaller(), cramped, size}; }
    MathStyle subscript() const { return {smaller(), true, size}; }
    MathStyle numerator() const { return {fractionPart(), cramped, size}; }
    MathStyle denominator() const { return {fractionPart(), true, size}; }
    // This style's size at another level, uncramped.
    MathStyle at(MathStyleLevel other) const { return {other, false, size}; }

    bool operator==(const MathStyle&) const = default;

private:
    MathStyleLevel smaller() const {
        return level <= MathStyleLevel::Text ? MathStyleLevel::Script : MathStyleLevel::ScriptScript;
    }
    MathStyleLevel fractionPart() const {
        return level == MathStyleLevel::Display ? MathStyleLevel::Text
               : level == MathStyleLevel::Text  ? MathStyleLevel::Script
                                                : MathStyleLevel::ScriptScript;
    }
};

} // namespace parlane
