#include "settings/SecretClipboard.h"

#include "models/Clock.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>

namespace parlane {

namespace {

QByteArray digest(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

// The one pending clearing of the process.
struct PendingClearing {
    ScheduledCall clearing;
    QByteArray hash;
};

PendingClearing& pending() {
    static PendingClearing* state =
        new PendingClearing; // lives as long as the process; its timer as long as the clock
    return *state;
}

} // namespace

void SecretClipboard::copy(const QString& text, Clock& clock) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(hintFormat, hintValue);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    PendingClearing& state = pending();
    state.hash = digest(text);
    state.clearing = clock.schedule(lifetime, [] {
        PendingClearing& due = pending();
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString held = clipboard->text(QClipboard::Clipboard);
        if (!held.isEmpty() && digest(held) == due.hash) {
            clipboard->clear(QClipboard::Clipboard);
        }
        due.hash.clear();
        // The timer object stays with the handle until the next copy replaces it.
    });
}

bool SecretClipboard::isClearingPending() {
    return !pending().hash.isEmpty();
}

} // namespace parlane
