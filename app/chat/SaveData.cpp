/*
 * Asks for a destination, then writes there, either from bytes in memory or by copying a file on a
 * worker thread. The public save functions go through chooseSavePath, which opens the dialog and
 * returns at once; the work starts later, from the dialog's signal, so the callbacks carry their
 * own copies of what they need. Both kinds of write yield a Status, which reportWrite turns into
 * the text given to the SaveReport.
 */
#include "chat/SaveData.h"

#include "api/DownloadedFile.h"
#include "design/ToastCenter.h"
#include "services/FileDialogLocale.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace parlane {

Status writeFileAtomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    // A short write counts as a failure. Leaving without a successful commit drops the temporary
    // file, so whatever stood at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        return Error{file.errorString()};
    }
    return {};
}

SaveReport toastReport(ToastCenter& toasts) {
    // The dialog or a copy may finish after the centre is gone; the QPointer is then null and the
    // outcome is dropped.
    QPointer<ToastCenter> center(&toasts);
    return [center](const QString& text, bool isError) {
        if (center) {
            center->show(text, isError);
        }
    };
}

QFileDialog* saveData(const QByteArray& data, const QString& suggestedName, const QString& mimeType,
                      ToastCenter& toasts) {
    return saveData(data, suggestedName, mimeType, toastReport(toasts));
}

namespace {

// The save dialog, set up but not yet open.
QFileDialog* makeSaveDialog(const QString& suggestedName, const QString& mimeType) {
    QWidget* window = QApplication::activeWindow();
    auto* dialog = new QFileDialog(window);
    FileDialogLocale::apply(dialog);
    dialog->setObjectName(u"save-dialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!mimeType.isEmpty()) {
        dialog->setMimeTypeFilters({mimeType});
        // For "application/pdf" the suffix is "pdf", so a name typed as "notes" becomes
        // "notes.pdf".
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
    // Window modality needs a parent window to block, hence the wider modality without one.
    dialog->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog;
}

void reportWrite(const Status& written, const QString& path, const SaveReport& report) {
    if (!written) {
        report(u"Enregistrement impossible : "_s + written.error().message, true);
        return;
    }
    report(u"Enregistré : "_s + QFileInfo(path).fileName(), false);
}

// Runs on a worker, so it touches no widget and returns its outcome. At most one slice is in
// memory at a time: 2.5 MiB takes passes of 1, 1 and 0.5 MiB. An empty source skips the loop and
// commits an empty file.
Status copyFileAtomically(const QString& source, const QString& path) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        return Error{input.errorString()};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Error{file.errorString()};
    }
    constexpr qint64 slice = 1024 * 1024;
    while (!input.atEnd()) {
        const QByteArray bytes = input.read(slice);
        if (bytes.isEmpty() || file.write(bytes) != bytes.size()) {
            // Either side can end the loop; the source's error is preferred when it has one,
            // otherwise the destination's is told.
            return Error{input.error() != QFileDevice::NoError ? input.errorString() : file.errorString()};
        }
    }
    if (!file.commit()) {
        return Error{file.errorString()};
    }
    return {};
}

} // namespace

QFileDialog* saveData(const QByteArray& data, const QString& suggestedName, const QString& mimeType,
                      SaveReport report) {
    return chooseSavePath(suggestedName, mimeType, [data, report](const QString& path) {
        if (report) {
            reportWrite(writeFileAtomically(path, data), path, report);
        }
    });
}

QFileDialog* chooseSavePath(const QString& suggestedName, const QString& mimeType,
                            std::function<void(const QString& path)> chosen) {
    QFileDialog* dialog = makeSaveDialog(suggestedName, mimeType);
    // The dialog is also the connection's context, so the callback and all it captured are
    // released with the dialog.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& path) {
        if (!path.isEmpty() && chosen) {
            chosen(path);
        }
    });
    dialog->open();
    return dialog;
}

namespace {

// Copies `sourcePath` to `path` on a worker, so that a large file never holds the window, then reports.
// `kept` lives until the copy is over.
void copyInBackground(const QString& sourcePath, const QString& path, const SaveReport& report,
                      std::shared_ptr<const void> kept) {
    // Owned by the application rather than the dialog, which deletes itself on closing while the
    // copy may still run.
    auto* watcher = new QFutureWatcher<Status>(qApp);
    QObject::connect(watcher, &QFutureWatcher<Status>::finished, qApp, [watcher, path, report, kept] {
        // Deferred, because this runs inside the watcher's own signal and its result is still read
        // below.
        watcher->deleteLater();
        reportWrite(watcher->result(), path, report);
    });
    // Set after the connection, so that even a very quick copy cannot finish unheard.
    watcher->setFuture(
        QtConcurrent::run([sourcePath, path] { return copyFileAtomically(sourcePath, path); }));
}

} // namespace

QFileDialog* saveFile(const QString& sourcePath, const QString& suggestedName, const QString& mimeType,
                      SaveReport report) {
    return chooseSavePath(suggestedName, mimeType, [sourcePath, report](const QString& path) {
        if (report) {
            // Nothing is held for the caller here: the source must stay in place until the copy is
            // over.
            copyInBackground(sourcePath, path, report, nullptr);
        }
    });
}

QFileDialog* saveDownload(const DownloadedFile& file, const QString& suggestedName, const QString& mimeType,
                          SaveReport report) {
    // Without a path the bytes are in memory and take the direct write.
    if (!file.path) {
        return saveData(file.data, suggestedName, mimeType, std::move(report));
    }
    // The dialog's choice holds the spooled file; closed without a choice, it lets it go.
    return chooseSavePath(suggestedName, mimeType,
                          [source = *file.path, spool = file.spool, report](const QString& path) {
                              if (report) {
                                  copyInBackground(source, path, report, spool);
                              }
                          });
}

} // namespace parlane
