/*
 * Turns a loaded conversation into a file or clipboard text. Markdown and JSON are produced in
 * memory by exportFile and then handed to saveData. A PDF chosen from the menu takes another path:
 * the place is asked for first, then savePDF runs a job that writes to it while the event loop
 * keeps turning. exportFile can also make a PDF in one go, for a caller that wants the bytes.
 * Outcomes decided here are reported as toasts.
 */
#include "chat/ChatExport.h"

#include "chat/ConversationExporter.h"
#include "chat/ConversationPDF.h"
#include "chat/ConversationPDFJob.h"
#include "chat/SaveData.h"
#include "design/ToastCenter.h"
#include "rendering/RichText.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

QString markdownMimeType() {
    // Matched by extension alone, so no such file has to exist. A system that does not know the
    // extension answers with its default type, which is replaced by plain text.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(u"conversation.md"_s, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : u"text/plain"_s;
}

QString pdfFailure() {
    return u"le PDF n’a pas pu être créé."_s;
}

// Writes the PDF to `path` in slices of the event loop under a progress dialog whose "Annuler" stops
// it, leaving the destination as it was.
void savePDF(const ConversationDetail& detail, const ModelNameFunction& modelName, const QDateTime& now,
             const QString& path, const QPointer<ToastCenter>& toasts) {
    const auto report = [toasts](const QString& text, bool isError) {
        if (toasts) {
            toasts->show(text, isError);
        }
    };
    // The save dialog that chose the place is still the active window, and goes right after: the
    // progress (and the job it owns) belongs to the window under it.
    QWidget* owner = QApplication::activeWindow();
    // Climbs from a file dialog to the window of its parent, as often as needed. A dialog without
    // a parent ends the loop with null, and the progress dialog then has no owner.
    while (qobject_cast<QFileDialog*>(owner) != nullptr) {
        owner = owner->parentWidget() != nullptr ? owner->parentWidget()->window() : nullptr;
    }
    auto* progress = new QProgressDialog(u"Création du PDF…"_s, u"Annuler"_s, 0,
                                         ConversationPDFJob::progressMaximum, owner);
    progress->setObjectName(u"pdf-progress"_s);
    progress->setWindowTitle(u"Exporter en PDF"_s);
    progress->setWindowModality(Qt::WindowModal);
    // Reaching the maximum must not close or reset the dialog by itself: the file is still to be
    // committed, and the finished handler below closes it.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // A short conversation is written before the dialog would show.
    progress->setMinimumDuration(400);
    // QSaveFile writes to a temporary file and replaces the destination at commit, so a failure or
    // a cancel leaves an earlier file there intact. Its parent is the progress dialog, which must
    // therefore live until the writing is over.
    auto* file = new QSaveFile(path, progress);
    if (!file->open(QIODevice::WriteOnly)) {
        report(u"Enregistrement impossible : "_s + file->errorString(), true);
        progress->deleteLater();
        return;
    }
    auto* job = new ConversationPDFJob(detail, modelName, now, PDFPage{}, *file, progress);
    // Queued: a modal progress dialog runs the event loop in setValue, never inside the job's slice.
    QObject::connect(job, &ConversationPDFJob::progressChanged, progress, &QProgressDialog::setValue,
                     Qt::QueuedConnection);
    // The job is stopped before its output file is discarded. Deletion is deferred because this
    // runs inside a signal of the dialog being deleted, and that dialog owns the file.
    QObject::connect(progress, &QProgressDialog::canceled, job, [job, file, progress] {
        job->cancel();
        file->cancelWriting();
        progress->deleteLater();
    });
    // Success is reported after the commit, the step that puts the file in place. Error texts are
    // read from the file here, while the dialog that owns it still exists.
    QObject::connect(job, &ConversationPDFJob::finished, progress,
                     [file, progress, report, name = QFileInfo(path).fileName()](bool written) {
                         if (!written) {
                             file->cancelWriting();
                             report(u"Enregistrement impossible : "_s + pdfFailure(), true);
                         } else if (!file->commit()) {
                             report(u"Enregistrement impossible : "_s + file->errorString(), true);
                         } else {
                             report(u"Enregistré : "_s + name, false);
                         }
                         // Hidden at once, since the deletion waits for the event loop.
                         progress->hide();
                         progress->deleteLater();
                     });
    // Started last, once the handlers for progress, cancel and the end are connected.
    job->start();
}

} // namespace

// The menu's JSON format maps to the active path, reached by leaving the switch. The form with all
// versions does not come from here.
ExportForm exportFormFor(ExportFormat format) {
    switch (format) {
    case ExportFormat::markdown:
        return ExportForm::markdown;
    case ExportFormat::pdf:
        return ExportForm::pdf;
    case ExportFormat::json:
        break;
    }
    return ExportForm::json;
}

Result<ExportFile> exportFile(ExportForm form, const ConversationDetail& detail,
                              const ModelNameFunction& modelName, const QDateTime& now, const PDFPage& page) {
    // One name for every form, to which each case adds its extension.
    const QString name = ConversationExporter::fileName(u"Conversation"_s, detail.conversation.title, now);
    switch (form) {
    case ExportForm::markdown: {
        const QString text =
            ConversationExporter::markdown(detail, now, ConversationExporter::exportTimeZone());
        return ExportFile{text.toUtf8(), name + u".md"_s, markdownMimeType()};
    }
    case ExportForm::pdf: {
        const std::unique_ptr<QTextDocument> document = attributedConversation(detail, modelName, now);
        const QByteArray pdf = conversationPDF(*document, page.width, page.height, page.margin);
        // Empty bytes are how a failed PDF shows; they become an error so that no empty file is
        // offered.
        if (pdf.isEmpty()) {
            return Error{pdfFailure()};
        }
        return ExportFile{pdf, name + u".pdf"_s, u"application/pdf"_s};
    }
    case ExportForm::json:
    case ExportForm::jsonAllVersions: {
        // The two JSON forms differ in this flag alone.
        const Result<QByteArray> json =
            ConversationExporter::json(detail, form == ExportForm::jsonAllVersions, now);
        if (!json) {
            return Error{u"la conversation n’a pas pu être écrite en JSON ("_s + json.error().message +
                         u")."_s};
        }
        return ExportFile{*json, name + u".json"_s, u"application/json"_s};
    }
    }
    return Error{QString()};
}

void exportConversation(ExportForm form, const std::optional<ConversationDetail>& detail,
                        const ModelNameFunction& modelName, ToastCenter& toasts, const QDateTime& now) {
    if (!detail) {
        return;
    }
    if (form == ExportForm::pdf) {
        // A long conversation takes a while to lay out: its place is asked for first, then it is
        // written without holding the window up.
        const QString name =
            ConversationExporter::fileName(u"Conversation"_s, detail->conversation.title, now) + u".pdf"_s;
        // The callback keeps its own copy of the detail and of the time: the chat may change or
        // close while the dialog is open, and the PDF still shows the conversation as it was when
        // asked for. The toasts are held weakly for the same reason.
        chooseSavePath(name, u"application/pdf"_s,
                       [detail = *detail, modelName, now, toasts = QPointer<ToastCenter>(&toasts)](
                           const QString& path) { savePDF(detail, modelName, now, path, toasts); });
        return;
    }
    const Result<ExportFile> file = exportFile(form, *detail, modelName, now);
    // A failure ends here, before any place is asked for.
    if (!file) {
        toasts.show(u"Enregistrement impossible : "_s + file.error().message, true);
        return;
    }
    saveData(file->data, file->fileName, file->mimeType, toasts);
}

void copyConversation(const std::optional<ConversationDetail>& detail, ToastCenter& toasts,
                      const QDateTime& now, QClipboard* clipboard) {
    if (!detail) {
        return;
    }
    const QString text = ConversationExporter::markdown(*detail, now, ConversationExporter::exportTimeZone());
    // A caller can pass its own clipboard; null means the application's.
    QClipboard* target = clipboard != nullptr ? clipboard : QGuiApplication::clipboard();
    target->clear();
    auto* data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of the data, so it is not deleted here.
    target->setMimeData(data);
    toasts.show(u"Conversation copiée"_s);
}

} // namespace parlane
