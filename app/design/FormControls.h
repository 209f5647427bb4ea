#pragma once
// The controls of forms (the sign-in screen, the passkey dialogs, sheets) drawn from the tokens:
// text fields 36 pixels high with an 8-pixel radius, filled with `surface` and outlined in
// `borderStrong` (visible in both appearances), the outline turning `accent` with the focus; the
// primary button filled with `accent`, its disabled form a pale accent that still reads; the
// secondary button outlined; and the visible label above a field. A styled widget follows later
// changes of the appearance by itself.
#include "design/DesignTokens.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace parlane {

class FormControls {
public:
    static constexpr int fieldHeight = 36;
    static constexpr int fieldRadius = 8;
    static constexpr int buttonHeight = 36;
    static constexpr int buttonRadius = 9;

    static void styleField(QLineEdit* field);
    static void stylePrimaryButton(QPushButton* button, int height = buttonHeight);
    static void styleSecondaryButton(QPushButton* button, int height = buttonHeight);
    // A label in `label` type and `text2`, shown above `field` and naming it (its buddy).
    static QLabel* fieldLabel(const QString& text, QWidget* field, QWidget* parent);

    // The style sheets, for one appearance.
    static QString fieldStyleSheet(ColorScheme scheme);
    static QString primaryButtonStyleSheet(ColorScheme scheme, int height);
    static QString secondaryButtonStyleSheet(ColorScheme scheme, int height);
};

} // namespace parlane
