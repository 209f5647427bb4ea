#pragma once
// The save step every file export ends with: a save dialog, then an atomic write and a toast. The
// dialog is modal to the active window (a sheet on it) or, without one, to the application, and opens
// without blocking. Main thread only.
#include "models/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDialog;

namespace parlane {

struct DownloadedFile;
class ToastCenter;

// Offers to save `data` as `suggestedName`, showing only files of `mimeType`. Once the owner chooses a
// place, writes there atomically and shows "Enregistré : <chosen name>", or "Enregistrement impossible :
// <reason>" as an error, the destination left as it was. Cancelling writes and shows nothing. Returns
// the open dialog, which deletes itself when closed.
QFileDialog* saveData(const QByteArray& data, const QString& suggestedName, const QString& mimeType,
                      ToastCenter& toasts);

// The same, telling the outcome to `report` (text, whether it is an error) instead of a toast
// centre. An empty `mimeType` offers every file.
using SaveReport = std::function<void(const QString& text, bool isError)>;
QFileDialog* saveData(const QByteArray& data, const QString& suggestedName, const QString& mimeType,
                      SaveReport report);

// What saveData(…, ToastCenter&) tells: the outcome as a toast, while the centre lives.
SaveReport toastReport(ToastCenter& toasts);

// The same for the file at `sourcePath`, copied on a worker thread once a place is chosen.
QFileDialog* saveFile(const QString& sourcePath, const QString& suggestedName, const QString& mimeType,
                      SaveReport report);

// The same for a download: its bytes in memory, or the file it was written to (a spooled one is kept
// until the copy is over).
QFileDialog* saveDownload(const DownloadedFile& file, const QString& suggestedName, const QString& mimeType,
                          SaveReport report);

// Asks where to save a file of `mimeType` suggested as `suggestedName` (the same dialog) and gives
// the chosen path to `chosen`; cancelling gives nothing. For a file that is made only once its place
// is known. Returns the open dialog, which deletes itself when closed.
QFileDialog* chooseSavePath(const QString& suggestedName, const QString& mimeType,
                            std::function<void(const QString& path)> chosen);

// Replaces `path` with `data` in one step (a temporary file renamed over it).
Status writeFileAtomically(const QString& path, const QByteArray& data);

} // namespace parlane
