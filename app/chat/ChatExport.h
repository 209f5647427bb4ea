#pragma once
// The commands of a chat that act on its conversation as a whole: export to a file in one of four
// forms, and copy the whole conversation as Markdown. Both read the loaded detail, never the
// transcript: an answer still streaming, or a message not yet reloaded, is not part of them. A chat
// with no detail does nothing and says nothing. Main thread only.
#include "chat/ConversationPDF.h"
#include "models/ConversationDetail.h"
#include "models/Result.h"
#include "shell/WindowCommand.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QClipboard;

namespace parlane {

class ToastCenter;

enum class ExportForm { markdown, pdf, json, jsonAllVersions };

// The form the menu's export command asks for ("JSON…" is the active path).
ExportForm exportFormFor(ExportFormat format);

// One export, ready for the save dialog.
struct ExportFile {
    QByteArray data;
    QString fileName; // with its extension
    QString mimeType;

    bool operator==(const ExportFile&) const = default;
};

using ModelNameFunction = std::function<QString(const std::optional<QString>&)>;

// The file of `form` for `detail` at `now`, made at once. Fails, with the reason shown after
// "Enregistrement impossible : ", when the form cannot be produced (a PDF that could not be written, a
// JSON value that cannot be encoded), so that nothing empty or invented is ever offered for saving.
Result<ExportFile> exportFile(ExportForm form, const ConversationDetail& detail,
                              const ModelNameFunction& modelName, const QDateTime& now,
                              const PDFPage& page = {});

// Produces the file of `form` for the chat's loaded detail and offers to save it; a form that cannot be
// produced is reported as an error toast and nothing is offered. A PDF asks for its place first, then
// is written by a `ConversationPDFJob` under a window-modal progress dialog ("Annuler" stops it and
// writes nothing), and the outcome is a toast.
void exportConversation(ExportForm form, const std::optional<ConversationDetail>& detail,
                        const ModelNameFunction& modelName, ToastCenter& toasts, const QDateTime& now);

// Puts the conversation's Markdown export (dated `now`, in the export zone) on the clipboard as plain
// text and shows "Conversation copiée". `clipboard` defaults to the application's.
void copyConversation(const std::optional<ConversationDetail>& detail, ToastCenter& toasts,
                      const QDateTime& now, QClipboard* clipboard = nullptr);

} // namespace parlane
