#pragma once
// The rows of the table of named symbols: LaTeX's own, then those of amssymb and its kin. Each name
// appears once across both.
#include "text/math/MathAtom.h"

#include <span>

namespace parlane::MathSymbolTable {

struct Row {
    const char* name;
    char32_t codepoint;
    MathClass mathClass;
    int operatorKind = 0; // 1 large operator with limits in display, 2 large operator without
};

std::span<const Row> latexRows();
std::span<const Row> amsRows();

} // namespace parlane::MathSymbolTable
