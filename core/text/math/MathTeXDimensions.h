#pragma once
// The fixed dimensions of plain TeX and LaTeX that formulas rely on, in em of the size they are set
// at (TeX's values at 10 pt). The font's MATH table gives the rest.
namespace parlane::MathTeXDimensions {

// \nulldelimiterspace: the space an empty delimiter (\left.) and a fraction's sides take.
constexpr double nullDelimiterSpace = 0.12;
// \delimitershortfall: how far a \left…\right delimiter may come short of its content.
constexpr double delimiterShortfall = 0.5;
// LaTeX's \strut, and the strut of every array row: 0.7 and 0.3 of a 1.2 em baseline skip.
constexpr double strutHeight = 0.84;
constexpr double strutDepth = 0.36;

} // namespace parlane::MathTeXDimensions
