#include "chat/SaveData.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace parlane {

QString writeSavedData(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        return QStringLiteral("Enregistrement impossible : ") + file.errorString();
    }
    return {};
}

void saveData(QWidget* parent, const QByteArray& data, const QString& suggestedName,
              const std::function<void(const QString& message)>& showError) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    auto* dialog =
        new QFileDialog(parent, QStringLiteral("Enregistrer"), QDir(folder).filePath(suggestedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [data, showError](const QString& path) {
        const QString failure = writeSavedData(path, data);
        if (!failure.isEmpty() && showError) {
            showError(failure);
        }
    });
    dialog->open();
}

} // namespace parlane
