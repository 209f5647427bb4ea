/*
 * Holds the state of the files screen: the listing, query, project filter, selection, busy rows,
 * preview, pending deletion and dropped files. Query, filter and refresh token form one key; a
 * change to any of them goes through followKey to the KeyedLoad, which calls load back through its
 * hooks. Row actions mark the file busy, call a service, and clear the mark in the callback
 * whatever the answer. Uploads are handed to a FilesUploadRun, which comes back through
 * requestReload.
 */
#include "library/FilesViewModel.h"

#include "api/AttachmentEndpoints.h"
#include "catalog/CatalogStore.h"
#include "chat/SaveData.h"
#include "design/ToastCenter.h"
#include "library/FilesTexts.h"
#include "library/FilesUploadRun.h"
#include "library/KeyedLoad.h"
#include "services/AttachmentService.h"
#include "shell/Preferences.h"

#include <QPointer>

namespace parlane {

namespace {

// An absent status compares unequal to the string, so such a file is not pending and does not keep
// the polling going.
bool isPending(const Attachment& file) {
    return file.indexStatus == QStringLiteral("pending");
}

bool hasNoReindex(const Attachment& file) {
    return file.mime.startsWith(QLatin1String("image/")) || file.mime.startsWith(QLatin1String("audio/"));
}

} // namespace

FilesViewModel::FilesViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_uploads(std::make_shared<FilesUploadQueue>()) {
    m_saveOffer = [this](const QString& path, const QString& name, const QString& mime) {
        saveFile(path, name, mime, toastReport(m_services.toasts));
    };
    KeyedLoad::Hooks hooks;
    // load must call ended exactly when its answer is handled, since this is how the KeyedLoad
    // learns that the request is over.
    hooks.start = [this](std::function<void()> ended) { return load(std::move(ended)); };
    hooks.hasLoaded = [this] { return m_loaded; };
    // Polling is wanted only while some row is still being indexed; once none is pending the list
    // needs no further watching.
    hooks.shouldPoll = [this] { return std::any_of(m_files.cbegin(), m_files.cend(), isPending); };
    m_load = new KeyedLoad(services.clock, std::move(hooks), this);
}

FilesViewModel::~FilesViewModel() = default;

// ---- the list ----

void FilesViewModel::start() {
    // Changes made before this point only update the fields, because followKey does nothing while
    // the flag is false. The key built here takes them in together.
    m_started = true;
    followKey();
}

void FilesViewModel::stop() {
    // Cleared so that a later change of query or filter cannot start a load on a stopped screen.
    m_started = false;
    m_load->stop();
}

void FilesViewModel::followKey() {
    if (m_started) {
        m_load->setKey(reloadKey());
    }
}

QString FilesViewModel::reloadKey() const {
    return FilesTexts::reloadKey(m_query, m_projectFilter, m_refreshToken);
}

// Returns a pointer into m_files, valid only until the list is replaced or a row is removed; copy
// the attachment to keep it longer.
const Attachment* FilesViewModel::file(const QString& id) const {
    for (const Attachment& file : m_files) {
        if (file.id == id) {
            return &file;
        }
    }
    return nullptr;
}

void FilesViewModel::setQuery(const QString& query) {
    if (m_query == query) {
        return;
    }
    // Stores the raw text, blanks included, and signals it. Going from "ab" to "ab " therefore
    // emits queryChanged but leaves the load key as it was.
    m_query = query;
    emit queryChanged();
    followKey();
}

void FilesViewModel::setProjectFilter(const std::optional<QString>& projectId) {
    if (m_projectFilter == projectId) {
        return;
    }
    m_projectFilter = projectId;
    emit projectFilterChanged();
    followKey();
}

void FilesViewModel::requestReload() {
    // The counter exists to make the key differ when query and filter have not changed. On a
    // stopped screen it only counts.
    ++m_refreshToken;
    followKey();
}

void FilesViewModel::setSelection(const QSet<QString>& ids) {
    m_selection = ids;
}

Call FilesViewModel::load(std::function<void()> ended) {
    const QString search = FilesTexts::trimmedQuery(m_query);
    // A query that is blank once trimmed is sent as no search at all rather than as an empty one.
    return AttachmentEndpoints::attachments(
        m_services.api, m_projectFilter, std::nullopt,
        search.isEmpty() ? std::nullopt : std::optional(search), this,
        [this, ended = std::move(ended)](Result<AttachmentEndpoints::Listing, APIError> answer) {
            if (answer) {
                m_files = std::move(answer->attachments);
                m_usedBytes = answer->usedBytes;
                m_quotaMb = answer->quotaMb;
                m_loadError.reset();
                // The selection is cut down to ids still listed, and this happens before
                // filesChanged so that listeners never see a selected id without its row.
                QSet<QString> kept;
                for (const Attachment& file : m_files) {
                    if (m_selection.contains(file.id)) {
                        kept.insert(file.id);
                    }
                }
                m_selection = kept;
                m_loaded = true;
                emit filesChanged();
                emit statusChanged();
            } else if (answer.error().kind != APIError::Kind::Cancelled) {
                // A cancelled request is left out, so it neither shows an error nor changes the
                // list.
                applyFailure(answer.error().message);
            }
            // Called on every outcome, cancellation included.
            ended();
        });
}

void FilesViewModel::applyFailure(const QString& message) {
    // One toast per run of failures, and none for the first load: its error fills the screen.
    if (m_loaded && !m_loadError) {
        m_services.toasts.show(message, true);
    }
    // The error stays until a load succeeds, which is what silences repeats: after a good load,
    // failure, failure, success, failure gives two toasts. A failed first load also counts as
    // loaded.
    m_loadError = message;
    m_loaded = true;
    emit statusChanged();
}

// ---- row actions ----

FileRowActions FilesViewModel::rowActions(const Attachment& file) const {
    FileRowActions actions;
    actions.busy = m_busy.contains(file.id);
    actions.reindexShown = !hasNoReindex(file);
    // Closed while the server already has the file in its indexing queue, and while another action
    // holds the row.
    actions.reindexEnabled = !actions.busy && !isPending(file);
    return actions;
}

QList<FileMenuEntry> FilesViewModel::menuFor(const QStringList& ids) const {
    // The menu exists for a single row only; an id that has left the list gives no menu either.
    if (ids.size() != 1) {
        return {};
    }
    const Attachment* target = file(ids.first());
    if (target == nullptr) {
        return {};
    }
    QList<FileMenuEntry> entries{{FileAction::preview, QStringLiteral("Coup d'œil"), true},
                                 {FileAction::save, QStringLiteral("Enregistrer sous…"), true}};
    if (!hasNoReindex(*target)) {
        entries.append(
            {FileAction::reindex, QStringLiteral("Réindexer"), rowActions(*target).reindexEnabled});
    }
    entries.append({FileAction::remove, QStringLiteral("Supprimer…"), true});
    return entries;
}

void FilesViewModel::openFirst(const QStringList& ids) {
    // Walks the list rather than ids, so the topmost selected row opens whatever the order of
    // selection.
    for (const Attachment& candidate : m_files) {
        if (ids.contains(candidate.id)) {
            preview(candidate);
            return;
        }
    }
}

void FilesViewModel::perform(FileAction action, const QString& id) {
    const Attachment* target = file(id);
    if (target == nullptr) {
        return;
    }
    // Copied because target points into m_files, which a listener of the signals emitted below
    // could cause to change.
    const Attachment chosen = *target;
    switch (action) {
    case FileAction::preview:
        preview(chosen);
        break;
    case FileAction::save:
        save(chosen);
        break;
    case FileAction::reindex:
        reindex(chosen);
        break;
    case FileAction::remove:
        // Only asks: the file is deleted by remove, after the confirmation.
        askDelete(chosen);
        break;
    }
}

void FilesViewModel::setBusy(const QString& id, bool busy) {
    // Compared before the set changes, so busyChanged is emitted only when the id really enters or
    // leaves it. The set does not count: one false clears the mark however many times it was set.
    const bool changed = busy ? !m_busy.contains(id) : m_busy.contains(id);
    if (busy) {
        m_busy.insert(id);
    } else {
        m_busy.remove(id);
    }
    if (changed) {
        emit busyChanged();
    }
}

void FilesViewModel::reportError(const QString& message) {
    m_services.toasts.show(message, true);
}

void FilesViewModel::preview(const Attachment& file) {
    // A second request for a busy file is dropped, so a double activation does not fetch it twice.
    if (m_busy.contains(file.id)) {
        return;
    }
    setBusy(file.id, true);
    m_services.files.localFile(file.id, file.filename, this, [this, file](Result<QString, APIError> path) {
        const QString id = file.id;
        if (path) {
            // Path and file are set together before the signal, since a listener reads them as a
            // pair; clearPreview resets both the same way.
            m_previewPath = path.value();
            m_previewFile = file;
            emit previewChanged();
        } else {
            reportError(path.error().message);
        }
        setBusy(id, false);
    });
}

void FilesViewModel::clearPreview() {
    if (m_previewPath) {
        m_previewPath.reset();
        m_previewFile.reset();
        emit previewChanged();
    }
}

void FilesViewModel::save(const Attachment& file) {
    setBusy(file.id, true);
    m_services.files.keptFile(file.id, this, [this, file](Result<QString, APIError> path) {
        if (path) {
            // The save dialog's name is made safe here, while the toast and the list keep the
            // stored one.
            m_saveOffer(path.value(), FilesTexts::saveName(file), file.mime);
        } else {
            reportError(path.error().message);
        }
        setBusy(file.id, false);
    });
}

void FilesViewModel::reindex(const Attachment& file) {
    setBusy(file.id, true);
    AttachmentEndpoints::reindexAttachment(
        m_services.api, file.id, this, [this, file](Result<void, APIError> answer) {
            if (answer) {
                m_services.toasts.show(QStringLiteral("Réindexation terminée\u00A0: ") + file.filename);
            } else {
                reportError(answer.error().message);
            }
            // Asked after a failure too, as the index status on the server may have changed in
            // either case.
            requestReload();
            setBusy(file.id, false);
        });
}

void FilesViewModel::askDelete(const Attachment& file) {
    // Keeps a copy, so the confirmation still has its file if a poll replaces the list meanwhile.
    m_deleting = file;
    emit deletingChanged();
}

void FilesViewModel::clearDeleting() {
    if (m_deleting) {
        m_deleting.reset();
        emit deletingChanged();
    }
}

void FilesViewModel::remove(const Attachment& file) {
    setBusy(file.id, true);
    AttachmentEndpoints::deleteAttachment(
        m_services.api, file.id, this, [this, id = file.id](Result<void, APIError> answer) {
            if (answer) {
                // The row goes at once instead of waiting for the reload, which then brings the
                // server's list and storage figures. On failure the row stays.
                m_files.removeIf([&id](const Attachment& f) { return f.id == id; });
                m_selection.remove(id);
                emit filesChanged();
                m_services.toasts.show(QStringLiteral("Fichier supprimé"));
                requestReload();
            } else {
                reportError(answer.error().message);
            }
            setBusy(id, false);
        });
}

// ---- uploads ----

void FilesViewModel::startUpload(const QStringList& paths, const QString& projectId) {
    if (paths.isEmpty()) {
        return;
    }
    FilesUploadRun::Settings settings;
    settings.paths = paths;
    settings.projectId = projectId;
    // Limit and compression are read once here; a run already started keeps its own values when
    // the settings change.
    settings.limitMb = m_services.catalog.settings().limits.maxUploadMb;
    settings.compress = m_services.preferences.compressImages();
    FilesUploadRun::start(*this, std::move(settings));
}

void FilesViewModel::importFinished(const QStringList& paths) {
    // Without a project chosen for the import the paths are ignored.
    if (m_importProject) {
        startUpload(paths, *m_importProject);
    }
}

void FilesViewModel::routeDrop(const QString& path) {
    // Takes one path per call. The filtered project wins, then a sole project; otherwise the path
    // waits in m_dropped. With three projects and no filter, two calls leave both files under one
    // question.
    const QList<Project>& projects = m_services.catalog.projects();
    if (projects.isEmpty()) {
        reportError(QStringLiteral("Crée d'abord un projet pour y téléverser des fichiers."));
    } else if (m_projectFilter) {
        startUpload({path}, *m_projectFilter);
    } else if (projects.size() == 1) {
        startUpload({path}, projects.first().id);
    } else {
        m_dropped.append(path);
        m_choosingDropProject = true;
        emit droppedChanged();
    }
}

void FilesViewModel::chooseDropProject(const QString& projectId) {
    // Emptied before the signal and the upload, so listeners find the question closed and the same
    // files cannot be sent twice.
    const QStringList files = std::exchange(m_dropped, {});
    m_choosingDropProject = false;
    emit droppedChanged();
    startUpload(files, projectId);
}

void FilesViewModel::cancelDrop() {
    m_dropped.clear();
    m_choosingDropProject = false;
    emit droppedChanged();
}

} // namespace parlane
