#include "chat/ChatExport.h"

#include "chat/ConversationExporter.h"
#include "chat/ConversationPDF.h"
#include "chat/RichText.h"
#include "chat/SaveData.h"
#include "design/ToastCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

QString markdownMimeType() {
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(u"conversation.md"_s, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : u"text/plain"_s;
}

} // namespace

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
        if (pdf.isEmpty()) {
            return Error{u"le PDF n’a pas pu être créé."_s};
        }
        return ExportFile{pdf, name + u".pdf"_s, u"application/pdf"_s};
    }
    case ExportForm::json:
    case ExportForm::jsonAllVersions: {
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
    const Result<ExportFile> file = exportFile(form, *detail, modelName, now);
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
    QClipboard* target = clipboard != nullptr ? clipboard : QGuiApplication::clipboard();
    target->clear();
    auto* data = new QMimeData;
    data->setText(text);
    target->setMimeData(data);
    toasts.show(u"Conversation copiée"_s);
}

} // namespace parlane
