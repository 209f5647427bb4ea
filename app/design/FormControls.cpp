#include "design/FormControls.h"

#include "design/TokenPalette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace parlane {

namespace {

QString css(const QColor& color) {
    return color.alpha() == 255 ? color.name()
                                : QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(color.alphaF(), 0, 'f', 2);
}

QString formControlsRole(ColorRole colorRole, ColorScheme scheme, qreal opacity = 1) {
    QColor color = DesignTokens::color(colorRole, scheme);
    color.setAlphaF(float(opacity));
    return css(color);
}

// The chevron of a button that opens a menu, beside the label at the right end instead of in the
// bottom corner (the application style draws it).
QString menuIndicatorRule() {
    return QStringLiteral("QPushButton::menu-indicator { subcontrol-origin: padding;"
                          " subcontrol-position: right center; right: 8px; width: 8px; height: 8px; }");
}

// Applies `sheet` now and again whenever the appearance changes, for as long as `widget` lives.
void follow(QWidget* widget, std::function<QString(ColorScheme)> sheet) {
    TokenPalette::followStyleSheet(
        widget, [sheet = std::move(sheet)] { return sheet(DesignTokens::shared().colorScheme()); });
}

} // namespace

QString FormControls::fieldStyleSheet(ColorScheme scheme) {
    // The border is part of the 36 pixels; the text sits 10 pixels in from the outline.
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                          " padding: 0 10px; min-height: %5px; max-height: %5px;"
                          " selection-background-color: %6; selection-color: %7; }"
                          "QLineEdit:focus { border: 1px solid %6; }"
                          "QLineEdit:disabled { background: %8; color: %9; }")
        .arg(formControlsRole(ColorRole::surface, scheme), formControlsRole(ColorRole::text, scheme),
             formControlsRole(ColorRole::borderStrong, scheme), QString::number(fieldRadius),
             QString::number(fieldHeight - 2), formControlsRole(ColorRole::accent, scheme),
             formControlsRole(ColorRole::bg, scheme), formControlsRole(ColorRole::surface2, scheme),
             formControlsRole(ColorRole::muted, scheme));
}

QString FormControls::primaryButtonStyleSheet(ColorScheme scheme, int height) {
    // On the accent, `bg` is the glyph colour. Disabled, the button keeps its shape in a pale accent
    // with its text still legible, rather than grey on grey.
    const QColor accent = DesignTokens::color(ColorRole::accent, scheme);
    const QColor hovered = scheme == ColorScheme::dark ? accent.lighter(110) : accent.darker(108);
    const QColor pressed = scheme == ColorScheme::dark ? accent.darker(110) : accent.darker(118);
    return (QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                           " padding: 0 18px; min-height: %4px; max-height: %4px; }"
                           "QPushButton:hover { background: %5; }"
                           "QPushButton:pressed { background: %6; }"
                           "QPushButton:disabled { background: %7; color: %8; }") +
            menuIndicatorRule())
        .arg(css(accent), formControlsRole(ColorRole::bg, scheme), QString::number(buttonRadius),
             QString::number(height), css(hovered), css(pressed),
             formControlsRole(ColorRole::accentSoft, scheme),
             formControlsRole(ColorRole::accent, scheme, 0.6));
}

QString FormControls::secondaryButtonStyleSheet(ColorScheme scheme, int height) {
    return (QStringLiteral(
                "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                " padding: 0 16px; min-height: %5px; max-height: %5px; }"
                "QPushButton:hover { background: %6; }"
                "QPushButton:pressed { background: %7; }"
                "QPushButton:disabled { color: %8; }") +
            menuIndicatorRule())
        .arg(formControlsRole(ColorRole::surface, scheme), formControlsRole(ColorRole::text, scheme),
             formControlsRole(ColorRole::borderStrong, scheme), QString::number(buttonRadius),
             QString::number(height - 2), formControlsRole(ColorRole::surface2, scheme),
             formControlsRole(ColorRole::border, scheme), formControlsRole(ColorRole::muted, scheme));
}

void FormControls::styleField(QLineEdit* field) {
    follow(field, &FormControls::fieldStyleSheet);
}

void FormControls::stylePrimaryButton(QPushButton* button, int height) {
    button->setCursor(Qt::PointingHandCursor);
    follow(button, [height](ColorScheme scheme) { return primaryButtonStyleSheet(scheme, height); });
}

void FormControls::styleSecondaryButton(QPushButton* button, int height) {
    button->setCursor(Qt::PointingHandCursor);
    follow(button, [height](ColorScheme scheme) { return secondaryButtonStyleSheet(scheme, height); });
}

QLabel* FormControls::fieldLabel(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(DesignTokens::font(FontRole::label));
    label->setBuddy(field);
    TokenPalette::tint(label, QPalette::WindowText, ColorRole::text2);
    return label;
}

} // namespace parlane
