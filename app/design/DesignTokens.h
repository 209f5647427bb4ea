#pragma once
// The design tokens: the colour roles in light and dark, the type scale, and the inputs that say how
// the owner wants things drawn (appearance, reduced motion, transparency, contrast). Screens take
// colours and fonts only from here.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

namespace parlane {

// The seventeen colour roles, in declaration order.
enum class ColorRole {
    bg,           // windows and full screens; glyphs on accent-filled controls
    bgElev,       // raised panes (inspector column, detail pages)
    surface,      // cards and embedded blocks, prominent chips
    surface2,     // hovered or selected rows, initials tiles, ordinary chips
    border,       // hairlines, outlines of cards, floating surfaces, chips and toasts
    borderStrong, // outline of a selected or hovered item
    text,         // primary text and headline figures
    text2,        // secondary text and icons, unselected chip labels
    muted,        // captions, labels of figures, placeholders
    accent,       // selection, links, selected chips, window tint
    accentSoft,   // soft fill behind selected items
    userBubble,   // the owner's message bubble
    ok,           // success and healthy states
    warn,         // warnings
    danger,       // errors and destructive actions
    lumenHi,      // bright stop of the streaming light line
    floatSolid,   // fill of floating surfaces
};
inline constexpr int colorRoleCount = 17;

enum class ColorScheme { light, dark };

// The type scale. The first seven are the design's named fonts; `callout` and `caption2` stand for
// the platform text styles that a few views name.
enum class FontRole { display, title, headline, bodyMedium, body, label, micro, callout, caption2 };
inline constexpr int fontRoleCount = 9;

// The process's one token source. Main thread only. The inputs are fed by the owner's preferences and
// the desktop's settings; every change of an input is announced through its signal and `changed`.
class DesignTokens : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY
                   reduceTransparencyChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast WRITE setIncreasedContrast NOTIFY
                   increasedContrastChanged)

public:
    static DesignTokens& shared();

    // The appearance every window is drawn in (already resolved from "system" by the caller).
    ColorScheme colorScheme() const { return m_scheme; }
    bool isDark() const { return m_scheme == ColorScheme::dark; }
    void setColorScheme(ColorScheme scheme);

    // Animations through `Motion` become a short fade, and moving decorations stand still.
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);

    // Floating surfaces are drawn opaque when either is on. Nothing blurs what lies behind a widget
    // here, so transparency starts reduced: a surface is translucent only when a caller opts in.
    bool reduceTransparency() const { return m_reduceTransparency; }
    void setReduceTransparency(bool on);
    bool increasedContrast() const { return m_increasedContrast; }
    void setIncreasedContrast(bool on);

    // A role in the current appearance, or in the one given.
    QColor color(ColorRole role) const { return color(role, m_scheme); }
    static QColor color(ColorRole role, ColorScheme scheme);
    // The second stop of the accent gradient, the same in both appearances.
    static QColor accentViolet();
    // The colours of a chart's series, by rank from 0: the accent first, then hues that alternate a
    // light and a dark tone, so that neighbouring series differ in lightness as well as in hue (and
    // stay apart for eyes that tell hues poorly); nothing past `seriesColorCount`.
    static constexpr int seriesColorCount = 6;
    static std::optional<QColor> seriesColor(int rank, ColorScheme scheme);
    static QString roleName(ColorRole role);

    // The fonts of the type scale, built once. Sizes are logical pixels.
    static const QFont& font(FontRole role);
    // The interface font (Inter, with the emoji font behind it) at any other size and weight.
    static QFont uiFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    // The code font (JetBrains Mono).
    static QFont codeFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

    // A Fusion palette made of the tokens, for the platform's own controls.
    QPalette palette() const { return palette(m_scheme); }
    static QPalette palette(ColorScheme scheme);

    // Gives the application the design style (Fusion with the design system's scroll bars, splitters
    // and menu chevrons), the body font and the token palette, and keeps the palette in step with the
    // appearance; installs the `WheelGuard` of the controls in scrolling forms. Called once at
    // start-up, after the QApplication exists.
    void applyToApplication();

signals:
    void colorSchemeChanged();
    void reduceMotionChanged();
    void reduceTransparencyChanged();
    void increasedContrastChanged();
    // Any input changed: views repaint.
    void changed();

private:
    DesignTokens() = default;
    void updateApplicationPalette();

    ColorScheme m_scheme = ColorScheme::light;
    bool m_reduceMotion = false;
    bool m_reduceTransparency = true;
    bool m_increasedContrast = false;
};

// The colour a project's colour string names: "#RRGGBB" or "RRGGBB", blanks (not line breaks) around
// it ignored, opaque sRGB. Anything else, or no text, gives no colour.
std::optional<QColor> colorFromHex(const std::optional<QString>& text);

} // namespace parlane
