#pragma once
// The laid-out formula: a tree of boxes in font units of the base size, y growing upwards from the
// baseline. Glyph boxes draw one glyph of the math font at `scale` times the base size; rule boxes
// fill their rectangle; list boxes place their children. Drawing needs only `drawList()`.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace parlane {

// One glyph to draw: its origin on the baseline, in font units from the formula's origin.
struct MathGlyphPlacement {
    uint32_t glyph = 0;
    double scale = 1; // the glyph is drawn at scale × the formula's font size
    double x = 0;
    double y = 0;     // upwards
    uint8_t face = 0; // the font the glyph id belongs to: 0 the math font, else a text face

    bool operator==(const MathGlyphPlacement&) const = default;
};

// One filled rectangle: its lower left corner and size, in font units, y upwards.
struct MathRulePlacement {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const MathRulePlacement&) const = default;
};

struct MathDrawList {
    std::vector<MathGlyphPlacement> glyphs;
    std::vector<MathRulePlacement> rules;
};

struct MathBox {
    enum class Kind : uint8_t { List, Glyph, Rule };

    Kind kind = Kind::List;
    double x = 0; // origin in the parent's coordinates
    double y = 0;
    double width = 0;
    double ascent = 0;
    double descent = 0;
    // Glyph boxes.
    uint32_t glyph = 0;
    char32_t codepoint = 0;
    double scale = 1;
    uint8_t face = 0; // as MathGlyphPlacement::face
    // A lone glyph's italic correction and accent attachment (from its left edge), carried up to the
    // scripts and accents set on it.
    double italic = 0;
    double topAccent = -1;
    bool hidden = false; // phantom content: measured, never drawn
    QString label;       // what the box is ("frac", "num", "sup"…), for dumps and tests
    std::vector<MathBox> children;

    static MathBox makeList(const QString& label = {});
    static MathBox makeRule(double width, double ascent, double descent, const QString& label = {});

    // Adds `child` with its origin at (x, y), growing this box's ink extents (not its width).
    void place(MathBox child, double childX, double childY);
    // Adds `child` after the current width, on the baseline, and grows the width.
    void append(MathBox child);
    // Adds horizontal space.
    void kern(double amount) { width += amount; }

    double height() const { return ascent + descent; }
    // Glyphs and rules with absolute positions, phantoms left out.
    MathDrawList drawList() const;
    // Visits every box with the absolute position of its origin.
    void visit(const std::function<void(const MathBox&, double x, double y)>& visitor) const;
    // Readable text form, one box per line, values rounded to whole font units.
    QString dump() const;
};

} // namespace parlane
