#pragma once
// Shared helpers of the math tests: typesetting with the installed font and finding boxes.
#include "text/math/MathTypesetter.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace parlane::test {

// A box found in a tree, with the absolute position of its origin.
struct FoundBox {
    const MathBox* box = nullptr;
    double x = 0;
    double y = 0;
};

inline std::vector<FoundBox> findBoxes(const MathBox& root, const QString& label) {
    std::vector<FoundBox> found;
    root.visit([&](const MathBox& box, double x, double y) {
        if (box.label == label) {
            found.push_back({&box, x, y});
        }
    });
    return found;
}

inline std::vector<FoundBox> findGlyphs(const MathBox& root, char32_t codepoint) {
    std::vector<FoundBox> found;
    root.visit([&](const MathBox& box, double x, double y) {
        if (box.kind == MathBox::Kind::Glyph && box.codepoint == codepoint) {
            found.push_back({&box, x, y});
        }
    });
    return found;
}

// The shared typesetter; tests that need the font skip when it is not installed.
inline const MathTypesetter& typesetter() {
    static const MathTypesetter instance;
    return instance;
}

#define PARLANE_REQUIRE_MATH_FONT()                                                                          \
    if (!parlane::test::typesetter().isAvailable()) {                                                        \
        GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed (fonts-texgyre-math)";                        \
    }

} // namespace parlane::test
