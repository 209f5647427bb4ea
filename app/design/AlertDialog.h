#pragma once
// The design system's dialog for a confirmation or a short question: the title in the headline type
// above its message in `text2`, no stock icon, and buttons drawn by the application style — the one
// that accepts as the primary action, a destructive one in the danger colour, the others outlined.
// It keeps QMessageBox's behaviour: buttons by role, the default and Escape buttons, `finished` and
// `buttonClicked`, and what assistive technologies read of an alert.
#include <QMessageBox>

namespace parlane {

class AlertDialog : public QMessageBox {
    Q_OBJECT

public:
    // `title` names the question (in the dialog and its title bar); `message` explains it, or is empty.
    AlertDialog(const QString& title, const QString& message, QWidget* parent);

protected:
    // Buttons are given their kind by role when shown, whichever way they were added.
    void showEvent(QShowEvent* event) override;

private:
    void applyButtonKinds();
    void applyTypography();
};

} // namespace parlane
