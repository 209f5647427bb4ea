#pragma once
// The controls of forms (the sign-in screen, the passkey dialogs, sheets): the application style
// draws them from the tokens (`ControlPainter`), so they follow the appearance by themselves. A text
// field is 36 pixels high with an 8-pixel radius, filled with `surface` and outlined in
// `borderStrong` (visible in both appearances), the outline turning `accent` with the focus; a
// primary button is filled with `accent`, its disabled form a pale accent that still reads; a
// secondary button is outlined. These calls only mark a control and give it its height; the look
// itself has one owner, the style. `fieldLabel` is the visible label above a field.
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
    // The action a form or a screen exists for (« Enregistrer », « Créer », « Générer »…).
    static void stylePrimaryButton(QPushButton* button, int height = buttonHeight);
    static void styleSecondaryButton(QPushButton* button, int height = buttonHeight);
    // A label in `label` type and `text2`, shown above `field` and naming it (its buddy).
    static QLabel* fieldLabel(const QString& text, QWidget* field, QWidget* parent);
};

} // namespace parlane
