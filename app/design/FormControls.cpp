#include "design/FormControls.h"

#include "design/ControlPainter.h"
#include "design/TokenPalette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace parlane {

namespace {

void markButton(QPushButton* button, const char* kind, int height) {
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty(ControlPainter::buttonKindProperty, QByteArray(kind));
    button->setFixedHeight(height);
    // A kind given after the button was polished reaches it at the next paint.
    button->update();
}

} // namespace

void FormControls::styleField(QLineEdit* field) {
    // The application style draws a framed line edit as the form's field.
    field->setFrame(true);
    field->setFixedHeight(fieldHeight);
}

void FormControls::stylePrimaryButton(QPushButton* button, int height) {
    markButton(button, "primary", height);
}

void FormControls::styleSecondaryButton(QPushButton* button, int height) {
    markButton(button, "secondary", height);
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
