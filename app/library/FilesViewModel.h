#pragma once
// FilesViewModel: the state and operations of the files screen ("Fichiers"): every file the server
// stores, narrowed by a search and a project, with the storage figures; reloaded through a keyed load
// (query, filter, refresh counter) and polled while a file is being indexed; the row actions (preview,
// save, reindex, delete) and the uploads to a project. Nothing is changed before the server answers,
// except a deleted row, which leaves at once after the server confirmed. Main thread only.
#include "api/Call.h"
#include "api/Operation.h"
#include "library/FileRowActions.h"
#include "library/FilesUploadQueue.h"
#include "models/Attachment.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace parlane {

class APIClient;
class AttachmentService;
class CatalogStore;
class Clock;
class KeyedLoad;
class Preferences;
class ToastCenter;

class FilesViewModel : public QObject {
    Q_OBJECT

public:
    struct Services {
        APIClient& api;
        CatalogStore& catalog;
        ToastCenter& toasts;
        AttachmentService& files;
        Preferences& preferences;
        Clock& clock;
    };
    // Offers the kept copy at `path` for saving under a suggested name (the screen opens the save
    // dialog; the file is copied on a worker, never read whole on the window's thread).
    using SaveOffer =
        std::function<void(const QString& path, const QString& suggestedName, const QString& mime)>;

    explicit FilesViewModel(Services services, QObject* parent = nullptr);
    ~FilesViewModel() override;

    Services& services() { return m_services; }
    void setSaveOffer(SaveOffer offer) { m_saveOffer = std::move(offer); }

    // ---- the list ----
    // Starts following the key (the screen is shown); stop() ends the load and the polling.
    void start();
    void stop();
    const QList<Attachment>& files() const { return m_files; }
    const Attachment* file(const QString& id) const;
    qint64 usedBytes() const { return m_usedBytes; }
    qint64 quotaMb() const { return m_quotaMb; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const std::optional<QString>& projectFilter() const { return m_projectFilter; }
    void setProjectFilter(const std::optional<QString>& projectId);
    int refreshToken() const { return m_refreshToken; }
    // The refresh button, "Réessayer", and every change of what the server stores.
    void requestReload();
    QString reloadKey() const;
    KeyedLoad& keyedLoad() const { return *m_load; }
    const QSet<QString>& selection() const { return m_selection; }
    void setSelection(const QSet<QString>& ids);

    // ---- row actions ----
    const QSet<QString>& busy() const { return m_busy; }
    FileRowActions rowActions(const Attachment& file) const;
    // The context menu over `ids`: items only for exactly one listed file.
    QList<FileMenuEntry> menuFor(const QStringList& ids) const;
    // Double-click: the first listed file among `ids`.
    void openFirst(const QStringList& ids);
    void perform(FileAction action, const QString& id);
    void preview(const Attachment& file);
    void save(const Attachment& file);
    void reindex(const Attachment& file);
    // Asks for confirmation (the screen shows the dialog while deleting() is set).
    void askDelete(const Attachment& file);
    const std::optional<Attachment>& deleting() const { return m_deleting; }
    // The dialog closed, however.
    void clearDeleting();
    void remove(const Attachment& file);
    // The local copy the preview window shows, set once it is written.
    const std::optional<QString>& previewPath() const { return m_previewPath; }
    // The file whose copy previewPath() is.
    const std::optional<Attachment>& previewFile() const { return m_previewFile; }
    void clearPreview();

    // ---- uploads ----
    const std::shared_ptr<FilesUploadQueue>& uploads() const { return m_uploads; }
    // Starts one run sending `paths` in order to the project.
    void startUpload(const QStringList& paths, const QString& projectId);
    // The upload menu's project, then the importer's answer.
    void setImportProject(const QString& projectId) { m_importProject = projectId; }
    const std::optional<QString>& importProject() const { return m_importProject; }
    void importFinished(const QStringList& paths);
    // One dropped local file: straight to the filtered or only project, else kept for the question.
    void routeDrop(const QString& path);
    const QStringList& dropped() const { return m_dropped; }
    bool choosingDropProject() const { return m_choosingDropProject; }
    // The question's answers.
    void chooseDropProject(const QString& projectId);
    void cancelDrop();

signals:
    void filesChanged();
    // loaded, loadError, usedBytes or quotaMb changed.
    void statusChanged();
    void queryChanged();
    void projectFilterChanged();
    void busyChanged();
    void deletingChanged();
    void previewChanged();
    void droppedChanged();

private:
    void followKey();
    Call load(std::function<void()> ended);
    void applyFailure(const QString& message);
    void setBusy(const QString& id, bool busy);
    void reportError(const QString& message);

    Services m_services;
    SaveOffer m_saveOffer;
    KeyedLoad* m_load;
    bool m_started = false;

    QList<Attachment> m_files;
    qint64 m_usedBytes = 0;
    qint64 m_quotaMb = 0;
    bool m_loaded = false;
    std::optional<QString> m_loadError;
    QString m_query;
    std::optional<QString> m_projectFilter;
    int m_refreshToken = 0;
    QSet<QString> m_selection;
    QSet<QString> m_busy;
    std::optional<QString> m_previewPath;
    std::optional<Attachment> m_previewFile;
    std::optional<Attachment> m_deleting;
    std::shared_ptr<FilesUploadQueue> m_uploads;
    std::optional<QString> m_importProject;
    QStringList m_dropped;
    bool m_choosingDropProject = false;
};

} // namespace parlane
