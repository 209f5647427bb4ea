#include "chat/CopyMessageText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace parlane {

void copyMessageText(const Message& message, QClipboard* clipboard) {
    QClipboard* target = clipboard != nullptr ? clipboard : QGuiApplication::clipboard();
    auto* data = new QMimeData;
    data->setText(message.visibleText());
    target->setMimeData(data);
}

void copyAnswer(const Message& answer, QClipboard* clipboard) {
    copyMessageText(answer, clipboard);
}

} // namespace parlane
