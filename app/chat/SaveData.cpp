#include "chat/SaveData.h"

#include "design/ToastCenter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace parlane {

Status writeFileAtomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        return Error{file.errorString()};
    }
    return {};
}

QFileDialog* saveData(const QByteArray& data, const QString& suggestedName, const QString& mimeType,
                      ToastCenter& toasts) {
    QPointer<ToastCenter> center(&toasts);
    return saveData(data, suggestedName, mimeType, [center](const QString& text, bool isError) {
        if (center) {
            center->show(text, isError);
        }
    });
}

QFileDialog* saveData(const QByteArray& data, const QString& suggestedName, const QString& mimeType,
                      SaveReport report) {
    return chooseSavePath(suggestedName, mimeType, [data, report](const QString& path) {
        if (!report) {
            return;
        }
        if (const Status written = writeFileAtomically(path, data); !written) {
            report(u"Enregistrement impossible : "_s + written.error().message, true);
            return;
        }
        report(u"Enregistré : "_s + QFileInfo(path).fileName(), false);
    });
}

QFileDialog* chooseSavePath(const QString& suggestedName, const QString& mimeType,
                            std::function<void(const QString& path)> chosen) {
    QWidget* window = QApplication::activeWindow();
    auto* dialog = new QFileDialog(window);
    dialog->setObjectName(u"save-dialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!mimeType.isEmpty()) {
        dialog->setMimeTypeFilters({mimeType});
        const QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
        if (!suffix.isEmpty()) {
            dialog->setDefaultSuffix(suffix);
        }
    }
    // Start where documents go rather than in whatever folder the process runs in.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        dialog->setDirectory(documents);
    }
    dialog->selectFile(suggestedName);
    dialog->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& path) {
        if (!path.isEmpty() && chosen) {
            chosen(path);
        }
    });
    dialog->open();
    return dialog;
}

} // namespace parlane
