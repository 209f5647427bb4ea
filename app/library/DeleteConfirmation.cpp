/*
 * Builds the title and opens the box without blocking: open returns at once, and the answer comes
 * later through buttonClicked. Whatever onConfirm captures must therefore still be alive when the
 * person clicks.
 */
#include "library/DeleteConfirmation.h"

#include "design/AlertDialog.h"
#include "design/PlainText.h"

#include <QPushButton>

namespace parlane {

QString DeleteConfirmation::title(const QString& lead, const QString& name) {
    return lead + QStringLiteral(" « ") + name + QStringLiteral(" » ?");
}

QMessageBox* DeleteConfirmation::open(QWidget* parent, const QString& title, const QString& message,
                                      const QString& confirmTitle, std::function<void()> onConfirm) {
    auto* box = new AlertDialog(title, message, parent);
    box->setObjectName(QStringLiteral("delete-dialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* confirm = box->addButton(PlainText::menuText(confirmTitle), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("delete-confirm"));
    QPushButton* cancel = box->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("delete-cancel"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [confirm, onConfirm = std::move(onConfirm)](QAbstractButton* button) {
                         // The button itself is compared, so a click on cancel runs nothing; an
                         // empty onConfirm just lets the box close.
                         if (button == confirm && onConfirm) {
                             onConfirm();
                         }
                     });
    box->open();
    return box;
}

} // namespace parlane
