#pragma once
// What the projects screen, its detail and its creation sheet use of the application.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace parlane {

class APIClient;
class CatalogStore;
struct DownloadedFile;
class ConversationStore;
class WindowModel;

struct ProjectServices {
    APIClient& api;
    CatalogStore& catalog;
    ConversationStore& conversations;
    // Lives as long as the application: the screens' actions are bound to it, so a save, deletion,
    // export or creation started before its screen goes still ends, reports and calls back.
    QObject* actionContext = nullptr;
    // Shows a toast (an error toast when `isError`).
    std::function<void(const QString& text, bool isError)> report;
    // Offers to save an exported file under `suggestedName`, showing files of `mimeType` (the save
    // dialog, then the write and its own toast).
    std::function<void(const DownloadedFile& file, const QString& suggestedName, const QString& mimeType)>
        saveFile;
};

} // namespace parlane
