#pragma once
// The text faces that formulas set words in (\textit, \textbf, \texttt, \mathit…), beside the math
// font, whose own upright letters set plain text. Each face is a HarfBuzz font scaled to the math
// font's units, so that its positions mix with the math layout's. Immutable once opened.
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

#include <hb.h>

namespace parlane {

// Upright is the math font itself; the others are text fonts.
enum class MathTextFace : uint8_t { Upright, Italic, Bold, BoldItalic, SansSerif, Monospace };
constexpr int kMathTextFaceCount = 6;

class MathTextFonts {
public:
    ~MathTextFonts();
    MathTextFonts(const MathTextFonts&) = delete;
    MathTextFonts& operator=(const MathTextFonts&) = delete;

    // The process's text faces, found once: DejaVu Serif (italic, bold, bold italic, the serif the math
    // font was drawn to go with), DejaVu Sans and JetBrains Mono. Faces not installed are left out.
    static std::shared_ptr<const MathTextFonts> shared();
    // Opens the files at `paths` (by face; Upright's and empty entries are skipped), scaled to
    // `unitsPerEm`. A file that cannot be read leaves its face out.
    static std::shared_ptr<const MathTextFonts> open(const std::array<QString, kMathTextFaceCount>& paths,
                                                     int unitsPerEm);

    // The face's font, null for Upright and for a face that is not installed.
    hb_font_t* font(MathTextFace face) const { return m_fonts[static_cast<int>(face)]; }
    QString filePath(MathTextFace face) const { return m_paths[static_cast<int>(face)]; }

private:
    MathTextFonts() = default;

    std::array<hb_font_t*, kMathTextFaceCount> m_fonts{};
    std::array<QString, kMathTextFaceCount> m_paths;
};

} // namespace parlane
