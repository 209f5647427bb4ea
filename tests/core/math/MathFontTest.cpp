// The math font: found where Debian installs it, and a missing font falls back with one warning.
#include "MathTestSupport.h"
#include "support/TestSupport.h"

#include <QtGlobal>

using namespace parlane;

namespace {

// Global because a Qt message handler is a plain function with no user data to reach a
// WarningCapture through.
QStringList g_warnings;

// Other message types are dropped rather than passed to the previous handler, so debug output
// disappears while a capture lives.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) {
        g_warnings.append(message);
    }
}

// Collects the warnings logged while it lives.
class WarningCapture {
public:
    // The list is cleared on entry, so each capture counts from zero. It is shared, so a nested
    // capture would wipe the outer one's warnings.
    WarningCapture()
        : m_previous(qInstallMessageHandler(captureWarnings)) {
        g_warnings.clear();
    }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

private:
    QtMessageHandler m_previous;
};

} // namespace

TEST(MathFont, OpensTheInstalledFontWithItsMathTable) {
    PARLANE_REQUIRE_MATH_FONT();
    const QString path = MathFont::locate();
    EXPECT_TRUE(path.endsWith(QStringLiteral("texgyredejavu-math.otf"))) << qPrintable(path);
    const std::shared_ptr<const MathFont> font = MathFont::shared();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->unitsPerEm(), 1000);
    EXPECT_GT(font->constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT), 0);
    // Glyph 0 is OpenType's missing-character glyph, so a nonzero index shows that the summation
    // sign is covered.
    EXPECT_NE(font->glyph(0x2211), 0u);
    EXPECT_FALSE(font->variants(font->glyph(U'('), true).empty());
    EXPECT_FALSE(font->assembly(font->glyph(U'('), true).empty());
}

TEST(MathFont, MissingOrUnusableFontGivesNullWithOneWarning) {
    const char* const paths[] = {"", "/nonexistent/texgyredejavu-math.otf"};
    for (const char* path : paths) {
        // Built anew for each path: one capture round the loop would count 2 warnings on the
        // second pass.
        WarningCapture capture;
        EXPECT_EQ(MathFont::openOrWarn(QString::fromUtf8(path)), nullptr) << path;
        EXPECT_EQ(g_warnings.size(), 1) << path;
    }
    // A file that is not a math font is refused too.
    EXPECT_FALSE(MathFont::open(QStringLiteral(PARLANE_TEST_DATA_DIR "/math/corpus.tex")).ok());
}

TEST(MathFont, WithoutAFontEveryFormulaFailsQuietly) {
    WarningCapture capture;
    const MathTypesetter typesetter(nullptr);
    EXPECT_FALSE(typesetter.isAvailable());
    // The empty formula is included because it has to fail too, although it needs no glyph.
    for (const char16_t* tex : {u"x", u"\\frac{a}{b}", u""}) {
        EXPECT_FALSE(typesetter.typeset(QStringView(tex), true).ok());
    }
    EXPECT_TRUE(g_warnings.isEmpty());
}
