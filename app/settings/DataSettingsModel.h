#pragma once
// DataSettingsModel: what the "Données" tab does with the owner's data as a whole. It loads the
// server's counts and the offline cache's, downloads the full export, empties the local cache, and
// deletes all the owner's content on the server (the confirmation phrase decides whether the request
// goes; the phrase sent is always the client's own). Every outcome is told through the toast centre.
//
// Loads overlap safely: each reload is numbered and only the newest applies its answers. Operations
// started by the buttons run to their end even when the pane goes (they are bound to the toast
// centre, which lives as long as the application); each press starts another one.
//
// Emptying the local cache keeps the drafts waiting to be sent: the outbox is written back into the
// emptied cache before anything is reported. A cache that could not be emptied is reported as such
// (after a deletion, once "Contenu supprimé" has been said), never as a success. Main thread only.
#include "api/DownloadedFile.h"
#include "cache/CacheStore.h"
#include "models/OwnerSummary.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace parlane {

class APIClient;
class AppEnvironment;
class AttachmentService;
class ConversationStore;
class DraftOutbox;
class ToastCenter;

class DataSettingsModel : public QObject {
    Q_OBJECT

public:
    // What the pane works with; `cache` is absent when the application runs without one.
    struct Services {
        APIClient& api;
        CacheStore* cache;
        AttachmentService& files;
        ConversationStore& conversations;
        DraftOutbox& outbox;
        ToastCenter& toasts;

        static Services of(AppEnvironment& environment);
    };

    // The file name suggested for an export the server does not name.
    static const QString defaultExportName;
    static const QString wrongPhraseMessage;

    explicit DataSettingsModel(Services services, QObject* parent = nullptr);

    // The server's counts as label and value rows, numbers in plain digits: "Conversations",
    // "Messages", "Fichiers" (count · size), "Projets / souvenirs".
    static QList<std::pair<QString, QString>> summaryRows(const OwnerSummary& summary);
    // "<n> conversations · <n> fils complets · <n> messages".
    static QString cacheContentText(const CacheStore::Stats& stats);

    const Services& services() const { return m_services; }
    // The server's counts; absent until a load succeeds, and again after a failed one.
    const std::optional<OwnerSummary>& summary() const { return m_summary; }
    // The offline cache's counts; absent without a cache or when they could not be read.
    const std::optional<CacheStore::Stats>& cacheStats() const { return m_cacheStats; }

    // Reloads both counts; the values shown stay until the answers replace them. `done` runs once the
    // newest reload's answers are in.
    void reload(std::function<void()> done = {});
    // Downloads the full export into a temporary file, then hands it and the name to suggest to `save`;
    // a failed download (cut short included) is reported and `save` is not called.
    void exportAll(std::function<void(const DownloadedFile& file, const QString& suggestedName)> save);
    // Empties the offline cache (the outbox kept), the attachment cache, reloads, refreshes the
    // conversation list, then reports. `done` runs at the very end (tests).
    void clearCache(std::function<void()> done = {});
    // With the phrase typed exactly ("SUPPRIMER TOUT"), deletes all content on the server (with the
    // cost history when `includeUsage`), then clears locally as clearCache does, empties the
    // conversation list and refreshes it. Any other phrase sends nothing and says so. The session stays
    // signed in. `done` runs at the end, whatever happened (tests).
    void wipe(const QString& typedPhrase, bool includeUsage, std::function<void()> done = {});

signals:
    void summaryChanged();
    void cacheStatsChanged();

private:
    // Empties the offline cache with the outbox kept, then the attachment cache; `next` gets the
    // wipe's error, if any. Bound to the toast centre: it ends even when the pane is gone.
    static void clearLocal(const Services& services,
                           std::function<void(std::optional<QString> failure)> next);
    void setSummary(std::optional<OwnerSummary> summary);
    void setCacheStats(std::optional<CacheStore::Stats> stats);

    Services m_services;
    std::optional<OwnerSummary> m_summary;
    std::optional<CacheStore::Stats> m_cacheStats;
    quint64 m_reloadTicket = 0;
};

} // namespace parlane
