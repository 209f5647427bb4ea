#include "design/DesignTokens.h"

#include "design/DesignStyle.h"
#include "design/WheelGuard.h"

#include <QApplication>
#include <QChar>
#include <QStringView>
#include <QWidget>

#include <array>
#include <cmath>

namespace parlane {

namespace {

struct RoleValues {
    const char* name;
    QRgb light;
    QRgb dark;
};

// The asset catalogue of the roles. The relations the screens rely on: bgElev raised from bg,
// surface2 weaker than surface, borderStrong stronger than border, text > text2 > muted in contrast,
// accentSoft a pale accent, and ok / warn / danger apart from each other and from the accent.
constexpr std::array<RoleValues, colorRoleCount> kRoles = {{
    {"bg", 0xFFF5F5F7, 0xFF141417},
    {"bgElev", 0xFFFBFBFC, 0xFF1B1B1F},
    {"surface", 0xFFFFFFFF, 0xFF232328},
    {"surface2", 0xFFECECF0, 0xFF1F1F24},
    {"border", 0xFFE0E0E6, 0xFF2E2E35},
    {"borderStrong", 0xFFC4C4CE, 0xFF4A4A55},
    {"text", 0xFF16161B, 0xFFEDEDF2},
    {"text2", 0xFF474752, 0xFFB6B6C0},
    {"muted", 0xFF7A7A86, 0xFF82828E},
    {"accent", 0xFF3466F0, 0xFF6E95FF},
    {"accentSoft", 0xFFE5ECFF, 0xFF1D2845},
    {"userBubble", 0xFFE8EDFA, 0xFF252B3D},
    {"ok", 0xFF1E9952, 0xFF42C57F},
    {"warn", 0xFFC77A0A, 0xFFE6AA3E},
    {"danger", 0xFFD63838, 0xFFF26767},
    {"lumenHi", 0xFF8DB0FF, 0xFFBBD0FF},
    {"floatSolid", 0xFFFFFFFF, 0xFF1E1E23},
}};

struct FontSpec {
    qreal pixelSize;
    QFont::Weight weight;
};

constexpr std::array<FontSpec, fontRoleCount> kFonts = {{
    {28, QFont::DemiBold},   // display
    {20, QFont::DemiBold},   // title
    {16, QFont::DemiBold},   // headline
    {13, QFont::Medium},     // bodyMedium
    {13, QFont::Normal},     // body
    {11.5, QFont::Medium},   // label
    {10.5, QFont::DemiBold}, // micro
    {12, QFont::Normal},     // callout
    {10, QFont::Normal},     // caption2
}};

// QFont takes whole pixels; a half-pixel size rounds up, keeping small captions legible.
int wholePixels(qreal pixelSize) {
    return std::max(1, int(std::ceil(pixelSize - 0.01)));
}

QFont makeFont(const QStringList& families, qreal pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(wholePixels(pixelSize));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The platform's white space without line breaks: tabs and the space separators.
bool designTokensIsBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

DesignTokens& DesignTokens::shared() {
    static DesignTokens* tokens = new DesignTokens; // lives as long as the process
    return *tokens;
}

void DesignTokens::setColorScheme(ColorScheme scheme) {
    if (m_scheme == scheme) {
        return;
    }
    m_scheme = scheme;
    emit colorSchemeChanged();
    emit changed();
}

void DesignTokens::setReduceMotion(bool on) {
    if (m_reduceMotion == on) {
        return;
    }
    m_reduceMotion = on;
    emit reduceMotionChanged();
    emit changed();
}

void DesignTokens::setReduceTransparency(bool on) {
    if (m_reduceTransparency == on) {
        return;
    }
    m_reduceTransparency = on;
    emit reduceTransparencyChanged();
    emit changed();
}

void DesignTokens::setIncreasedContrast(bool on) {
    if (m_increasedContrast == on) {
        return;
    }
    m_increasedContrast = on;
    emit increasedContrastChanged();
    emit changed();
}

QColor DesignTokens::color(ColorRole role, ColorScheme scheme) {
    const RoleValues& values = kRoles[size_t(role)];
    return QColor::fromRgba(scheme == ColorScheme::dark ? values.dark : values.light);
}

QColor DesignTokens::accentViolet() {
    return QColor::fromRgbF(0.353f, 0.271f, 0.878f, 1.0f);
}

std::optional<QColor> DesignTokens::seriesColor(int rank, ColorScheme scheme) {
    // Light: on white cards; dark: on the dark surface. Ranks 1, 3, 5 are lighter than the accent
    // and ranks 2, 4 darker (in dark, 2 and 4 are deeper than the accent and 1, 3 brighter).
    static constexpr std::array<RoleValues, seriesColorCount> kSeries = {{
        {"accent", 0xFF3466F0, 0xFF6E95FF},
        {"amber", 0xFFF0A830, 0xFFF8C96A},
        {"violet", 0xFF5B34B8, 0xFF7A52E0},
        {"teal", 0xFF4EC2A6, 0xFF4FD1B5},
        {"rose", 0xFFB02E63, 0xFFC04470},
        {"slate", 0xFFA6B4D4, 0xFF9AA6C2},
    }};
    if (rank < 0 || rank >= seriesColorCount) {
        return std::nullopt;
    }
    if (rank == 0) {
        return color(ColorRole::accent, scheme);
    }
    const RoleValues& values = kSeries[size_t(rank)];
    return QColor::fromRgba(scheme == ColorScheme::dark ? values.dark : values.light);
}

QString DesignTokens::roleName(ColorRole role) {
    return QString::fromLatin1(kRoles[size_t(role)].name);
}

const QFont& DesignTokens::font(FontRole role) {
    // Built on first use and kept: drawing never builds a font again.
    static const std::array<QFont, fontRoleCount> fonts = [] {
        std::array<QFont, fontRoleCount> built;
        for (size_t index = 0; index < built.size(); ++index) {
            built[index] = uiFont(kFonts[index].pixelSize, kFonts[index].weight);
        }
        return built;
    }();
    return fonts[size_t(role)];
}

QFont DesignTokens::uiFont(qreal pixelSize, QFont::Weight weight) {
    return makeFont({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")}, pixelSize, weight);
}

QFont DesignTokens::codeFont(qreal pixelSize, QFont::Weight weight) {
    QFont font =
        makeFont({QStringLiteral("JetBrains Mono"), QStringLiteral("Noto Color Emoji")}, pixelSize, weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QPalette DesignTokens::palette(ColorScheme scheme) {
    auto role = [scheme](ColorRole r) { return color(r, scheme); };
    QPalette palette;
    palette.setColor(QPalette::Window, role(ColorRole::bg));
    palette.setColor(QPalette::WindowText, role(ColorRole::text));
    palette.setColor(QPalette::Base, role(ColorRole::surface));
    palette.setColor(QPalette::AlternateBase, role(ColorRole::surface2));
    palette.setColor(QPalette::Text, role(ColorRole::text));
    palette.setColor(QPalette::Button, role(ColorRole::surface));
    palette.setColor(QPalette::ButtonText, role(ColorRole::text));
    palette.setColor(QPalette::BrightText, role(ColorRole::danger));
    palette.setColor(QPalette::Highlight, role(ColorRole::accent));
    palette.setColor(QPalette::HighlightedText, role(ColorRole::bg));
    palette.setColor(QPalette::Link, role(ColorRole::accent));
    palette.setColor(QPalette::LinkVisited, accentViolet());
    palette.setColor(QPalette::ToolTipBase, role(ColorRole::floatSolid));
    palette.setColor(QPalette::ToolTipText, role(ColorRole::text));
    palette.setColor(QPalette::PlaceholderText, role(ColorRole::muted));
    palette.setColor(QPalette::Light, role(ColorRole::bgElev));
    palette.setColor(QPalette::Midlight, role(ColorRole::border));
    palette.setColor(QPalette::Mid, role(ColorRole::borderStrong));
    palette.setColor(QPalette::Dark, role(ColorRole::borderStrong));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0, scheme == ColorScheme::dark ? 160 : 60));
    for (QPalette::ColorRole textRole : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, textRole, role(ColorRole::muted));
    }
    return palette;
}

void DesignTokens::applyToApplication() {
    // One style for the whole application; a later call keeps the one in place.
    if (qobject_cast<DesignStyle*>(QApplication::style()) == nullptr) {
        QApplication::setStyle(new DesignStyle);
    }
    WheelGuard::install();
    QApplication::setFont(font(FontRole::body));
    QApplication::setPalette(palette());
    connect(this, &DesignTokens::colorSchemeChanged, this, &DesignTokens::updateApplicationPalette,
            Qt::UniqueConnection);
}

void DesignTokens::updateApplicationPalette() {
    QApplication::setPalette(palette());
    // A widget with a style sheet of its own was given a copy of the whole palette when the sheet
    // was applied (a transparent field keeps the text colour of the appearance it was built in):
    // applying its sheet again gives it the new one.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (const QString sheet = widget->styleSheet(); !sheet.isEmpty()) {
            widget->setStyleSheet(sheet);
        }
    }
}

std::optional<QColor> colorFromHex(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    QStringView rest(*text);
    while (!rest.isEmpty() && designTokensIsBlank(rest.front())) {
        rest = rest.mid(1);
    }
    while (!rest.isEmpty() && designTokensIsBlank(rest.back())) {
        rest.chop(1);
    }
    if (rest.startsWith(u'#')) {
        rest = rest.mid(1);
    }
    if (rest.size() != 6) {
        return std::nullopt;
    }
    uint value = 0;
    for (QChar c : rest) {
        const char16_t unit = c.unicode();
        int digit = -1;
        if (unit >= u'0' && unit <= u'9') {
            digit = unit - u'0';
        } else if (unit >= u'a' && unit <= u'f') {
            digit = unit - u'a' + 10;
        } else if (unit >= u'A' && unit <= u'F') {
            digit = unit - u'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + uint(digit);
    }
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace parlane
