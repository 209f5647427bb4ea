/*
 * Dresses a QMessageBox in the design system's fonts, colours and button kinds. The constructor
 * sets the texts and a first styling; each show then tags the buttons by role and styles the
 * labels again, so that buttons and texts added in between are covered.
 */
#include "design/AlertDialog.h"

#include "design/ControlPainter.h"
#include "design/DesignTokens.h"
#include "design/TokenPalette.h"

#include <QAbstractButton>
#include <QLabel>

namespace parlane {

AlertDialog::AlertDialog(const QString& title, const QString& message, QWidget* parent)
    : QMessageBox(parent) {
    setIcon(QMessageBox::NoIcon);
    setTextFormat(Qt::PlainText);
    setWindowTitle(title);
    // The title is also the box's main text, so it shows inside the dialog as well as in the title
    // bar.
    setText(title);
    if (!message.isEmpty()) {
        setInformativeText(message);
    }
    applyTypography();
}

void AlertDialog::showEvent(QShowEvent* event) {
    // Both passes come before the base handler, so the box is sized with the final fonts.
    applyButtonKinds();
    applyTypography();
    QMessageBox::showEvent(event);
}

void AlertDialog::applyButtonKinds() {
    for (QAbstractButton* button : buttons()) {
        const char* kind = nullptr;
        switch (buttonRole(button)) {
        case DestructiveRole:
            kind = "destructive";
            break;
        case AcceptRole:
        case YesRole:
        case ApplyRole:
            kind = "primary";
            break;
        default:
            break;
        }
        // An invalid QVariant removes the dynamic property, so a button of any other role, such as
        // RejectRole, carries no kind.
        button->setProperty(ControlPainter::buttonKindProperty,
                            kind != nullptr ? QVariant(kind) : QVariant());
        button->setCursor(Qt::PointingHandCursor);
        button->update();
    }
}

void AlertDialog::applyTypography() {
    // QMessageBox's own labels: the title line and the explanation under it.
    if (auto* title = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        title->setFont(DesignTokens::font(FontRole::headline));
        TokenPalette::tint(title, QPalette::WindowText, ColorRole::text);
    }
    // This label exists only once an informative text has been set, so the lookup may find
    // nothing.
    if (auto* message = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        // Messages may quote names from the server: never read as markup.
        message->setTextFormat(Qt::PlainText);
        message->setFont(DesignTokens::font(FontRole::body));
        TokenPalette::tint(message, QPalette::WindowText, ColorRole::text2);
    }
}

} // namespace parlane
