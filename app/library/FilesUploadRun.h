#pragma once
// FilesUploadRun: one upload run of the files screen. The files go to one project strictly one after
// the other: each is prepared off the main thread (read, checked, photos re-encoded), then posted
// alone with its progress shown in the screen's queue. Refusals and failures become error toasts and
// the run goes on; at the end a count toast, a reload of the list and a refresh of the projects when
// at least one file was added. The run holds the queue and outlives a screen that goes away (it then
// only toasts and refreshes the projects). It deletes itself when done. Main thread only.
#include "library/FilesUploadQueue.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace parlane {

class APIClient;
class CatalogStore;
class FilesViewModel;
class ToastCenter;
struct UploadFile;

class FilesUploadRun : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QStringList paths;
        QString projectId;
        qint64 limitMb = 50;
        bool compress = true;
    };

    // Starts a run for `screen`'s services and queue; the run is owned by the attachment service.
    static FilesUploadRun* start(FilesViewModel& screen, Settings settings);

private:
    FilesUploadRun(FilesViewModel& screen, Settings settings);
    void next();
    void send(const UploadFile& file);
    void fileEnded();
    void finish();

    QPointer<FilesViewModel> m_screen;
    // Services of the application, which outlive the run (it is a child of the attachment service).
    APIClient& m_api;
    ToastCenter& m_toasts;
    CatalogStore& m_catalog;
    std::shared_ptr<FilesUploadQueue> m_queue;
    Settings m_settings;
    qsizetype m_index = 0;
    int m_added = 0;
    QUuid m_item;
};

} // namespace parlane
