#pragma once
// TokenPalette: the palette roles and the style sheet of one widget that are made of design tokens,
// kept in step with the appearance. A colour copied into a widget's palette is an explicit role that
// the application palette no longer reaches, so a widget that took it once would keep the old
// appearance after a switch while the roles it inherits change (light fill, white text). Every widget
// that takes a token colour goes through here: the binding records which token each role follows,
// applies it now, and applies it again on each `DesignTokens::colorSchemeChanged` for as long as the
// widget lives (the binding is a child of the widget).
#include "design/DesignTokens.h"

#include <QList>
#include <QObject>
#include <QPalette>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QLabel;
class QWidget;

namespace parlane {

class TokenPalette final : public QObject {
    Q_OBJECT

public:
    // A palette role's colour in the current appearance.
    using ColorSource = std::function<QColor()>;
    // A style sheet in the current appearance.
    using SheetSource = std::function<QString()>;

    // Sets `paletteRole` of `widget`, in every colour group, to `token` now and after every change of
    // appearance. A later call for the same role replaces it.
    static void tint(QWidget* widget, QPalette::ColorRole paletteRole, ColorRole token);
    static void tint(QWidget* widget, std::initializer_list<std::pair<QPalette::ColorRole, ColorRole>> roles);
    // The same in one colour group only (the disabled text of a control).
    static void tint(QWidget* widget, QPalette::ColorGroup group, QPalette::ColorRole paletteRole,
                     ColorRole token);
    // A colour derived from the tokens (a token at some opacity, a blend): `source` is asked again
    // after every change of appearance.
    static void tint(QWidget* widget, QPalette::ColorRole paletteRole, ColorSource source);

    // Sets `widget`'s style sheet to what `sheet` gives, now and after every change of appearance.
    static void followStyleSheet(QWidget* widget, SheetSource sheet);

    // Runs `apply` now and after every change of appearance, for what a palette role cannot carry
    // (a symbol drawn in a token colour).
    static void follow(QWidget* widget, std::function<void()> apply);
    // Shows the symbol `symbolName` (`IconTable`) at `size` in `token` on `label`, redrawn after every
    // change of appearance.
    static void symbol(QLabel* label, const QString& symbolName, int size, ColorRole token);

    // The token `paletteRole` of `widget` follows (in every group), if it was tinted with one.
    static std::optional<ColorRole> tokenOf(const QWidget* widget, QPalette::ColorRole paletteRole);

private:
    struct Entry {
        std::optional<QPalette::ColorGroup> group; // every group when none
        QPalette::ColorRole role;
        std::optional<ColorRole> token;
        ColorSource source;
    };

    explicit TokenPalette(QWidget* widget);
    static TokenPalette* of(QWidget* widget);
    static const TokenPalette* find(const QWidget* widget);
    void add(Entry entry);
    void applyPalette();
    void applyAll();

    QWidget* m_widget;
    QList<Entry> m_entries;
    SheetSource m_sheet;
    QList<std::function<void()>> m_followers;
};

} // namespace parlane
