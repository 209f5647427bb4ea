/*
 * Puts a message's visible text on the clipboard, either alone or beside a rich document built
 * from the same string.
 */
#include "chat/CopyMessageText.h"

#include "chat/CopyRichText.h"
#include "rendering/RichText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace parlane {

void copyMessageText(const Message& message, QClipboard* clipboard) {
    QClipboard* target = clipboard != nullptr ? clipboard : QGuiApplication::clipboard();
    // Not deleted here: setMimeData hands the object over to the clipboard.
    auto* data = new QMimeData;
    data->setText(message.visibleText());
    target->setMimeData(data);
}

void copyAnswer(const Message& answer, qreal fontSize, QClipboard* clipboard) {
    const QString text = answer.visibleText();
    const std::unique_ptr<QTextDocument> document = attributedAnswer(text, fontSize);
    copyRichText(text, *document, clipboard);
}

} // namespace parlane
