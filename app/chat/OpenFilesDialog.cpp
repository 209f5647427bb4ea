#include "chat/OpenFilesDialog.h"

#include "services/FileDialogLocale.h"

#include <QFileDialog>

namespace parlane {

QFileDialog* openFilesDialog(QWidget* parent, const QString& title, const QString& directory,
                             std::function<void(const QList<QUrl>& files)> chosen) {
    auto* dialog = new QFileDialog(parent, title, directory);
    FileDialogLocale::apply(dialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Not urlsSelected nor filesSelected: Qt's own dialog never emits the first, and the desktop's
    // emits the second only for local files.
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, chosen = std::move(chosen)] {
        const QList<QUrl> files = dialog->selectedUrls();
        if (chosen && !files.isEmpty()) {
            chosen(files);
        }
    });
    dialog->open();
    return dialog;
}

} // namespace parlane
