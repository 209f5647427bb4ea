#pragma once
// SecretField: taking a secret (passkey code, PIN, setup code) out of a password field without
// leaving it behind. QLineEdit::text() hands out a copy that shares the field's own buffer, and
// clearing the field only shortens that buffer and files the removed characters in its undo
// history; both keep the secret in memory. These helpers overwrite the field's buffer in place
// and replace its history before clearing it.
#include <QByteArray>
#include <QString>

class QLineEdit;

namespace parlane {

// The field's text as UTF-8 (the receiver wipes it after use); the field is left empty with its
// buffer and undo history overwritten.
QByteArray takeSecret(QLineEdit* field);

// Empties the field the same way, without reading it.
void wipeField(QLineEdit* field);

// Overwrites a text's characters, and those of every copy sharing its buffer, before it is released.
void wipeText(QString& text);

} // namespace parlane
