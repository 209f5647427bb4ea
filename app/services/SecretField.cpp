#include "services/SecretField.h"

#include <QLineEdit>

#include <algorithm>

namespace parlane {

void wipeText(QString& text) {
    // Written through the shared buffer on purpose: detaching would zero a fresh copy and leave
    // the original characters where the field (or any other holder) keeps them. Text that is not
    // on the heap (a literal set in code, read-only) was never typed and is only dropped.
    if (!text.isEmpty() && text.data_ptr().isMutable()) {
        QChar* characters = const_cast<QChar*>(text.constData());
        std::fill(characters, characters + text.size(), QChar(u'\0'));
    }
    text = QString();
}

void wipeField(QLineEdit* field) {
    QString held = field->text();
    const qsizetype length = held.size();
    wipeText(held);
    // A text of the same length replaces the history; clearing it then files only zeros there,
    // over the entries that held the typed characters.
    field->setText(QString(length, QChar(u'\0')));
    field->clear();
}

QByteArray takeSecret(QLineEdit* field) {
    const QByteArray bytes = field->text().toUtf8();
    wipeField(field);
    return bytes;
}

} // namespace parlane
