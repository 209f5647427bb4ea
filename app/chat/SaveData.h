#pragma once
// Saving bytes the owner asked for ("Enregistrer…", "Enregistrer sous…"): a save dialog, then an
// atomic write. One small place, so the screens all save the same way.
#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace parlane {

// Writes `data` to `path` atomically (an earlier file is replaced only once the new one is whole); an
// error text, empty on success.
QString writeSavedData(const QString& path, const QByteArray& data);

// Asks where to save (window-modal over `parent`, `suggestedName` proposed in the documents folder),
// then writes. Cancelling writes nothing; a failed write is told through `showError`.
void saveData(QWidget* parent, const QByteArray& data, const QString& suggestedName,
              const std::function<void(const QString& message)>& showError);

} // namespace parlane
