#pragma once
// The dialog every "choose files to send" action opens: existing files, several at once, window-modal
// on `parent`, opened without blocking and deleted once closed. The choice is taken when the dialog is
// accepted, from its selection: the desktop's own dialog and Qt's (used where the desktop offers none)
// announce a choice through different signals, but both are accepted. Main thread only.
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QFileDialog;
class QWidget;

namespace parlane {

// Opens the dialog starting in `directory` (the process's folder when empty) and calls `chosen` with
// the selected files when it is accepted and the selection is not empty; cancelling calls nothing.
// Returns the open dialog.
QFileDialog* openFilesDialog(QWidget* parent, const QString& title, const QString& directory,
                             std::function<void(const QList<QUrl>& files)> chosen);

} // namespace parlane
