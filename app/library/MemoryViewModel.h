#pragma once
// MemoryViewModel: the state and operations of the memories screen ("Mémoire"): the memories the
// server returns for the search (never asked by state), filtered by state here, reloaded through a
// keyed load (trimmed search, refresh counter) and after live sync; the editor's draft, the deletion
// waiting for its confirmation, the memories whose action runs, and the actions themselves (save,
// approve, switch off and on, delete or reject, export). The list changes only after the server has
// accepted a change. Actions are bound to the toast centre, not to the screen: leaving the screen
// neither stops them nor their toasts. Main thread only.
#include "api/Call.h"
#include "api/DownloadedFile.h"
#include "models/Memory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace parlane {

class APIClient;
class Clock;
class KeyedLoad;
class ToastCenter;
struct SyncInvalidation;

class MemoryViewModel : public QObject {
    Q_OBJECT

public:
    struct Services {
        APIClient& api;
        ToastCenter& toasts;
        Clock& clock;
        // The current time (UTC) for the export's dated name.
        std::function<QDateTime()> now;
    };
    // The editor's item: a fresh id for every opening, the memory edited (none for a new one).
    struct Draft {
        QUuid id;
        std::optional<Memory> memory;
    };
    // Offers a downloaded file for saving under a suggested name (the screen opens the save dialog).
    using SaveOffer =
        std::function<void(const DownloadedFile& file, const QString& suggestedName, const QString& mime)>;

    explicit MemoryViewModel(Services services, QObject* parent = nullptr);
    ~MemoryViewModel() override;

    void setSaveOffer(SaveOffer offer) { m_saveOffer = std::move(offer); }

    // ---- the list ----
    // Starts following the key (the screen is shown); stop() ends the keyed load.
    void start();
    void stop();
    const QList<Memory>& memories() const { return m_memories; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    // "all", "candidate", "active" or "disabled"; never reloads.
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& filter);
    int refreshToken() const { return m_refreshToken; }
    // The refresh button, "Réessayer", and the actions whose outcome must be reloaded.
    void requestReload();
    QString reloadKey() const;
    KeyedLoad& keyedLoad() const { return *m_load; }
    // Loads once more when `invalidation` concerns the memories (or everything), outside the key.
    void syncApplied(const SyncInvalidation& invalidation);
    // A load's answer, as received (the loads call it; benchmarks feed it directly).
    void applyLoaded(const QList<Memory>& memories);

    // ---- derived values ----
    qsizetype statusCount(const QString& key) const;
    QList<Memory> memoriesWithStatus(const QString& key) const;
    QList<Memory> otherMemories() const;
    // The state keys shown: all three under "all", else the one of the filter.
    QStringList visibleStates() const;
    qsizetype visibleCount() const;
    QString emptyTitle() const;

    // ---- the editor and the confirmation ----
    const std::optional<Draft>& draft() const { return m_draft; }
    void openEditor(const std::optional<Memory>& memory);
    // The sheet of draft `id` closed, however.
    void closeEditor(const QUuid& id);
    const std::optional<Memory>& deleting() const { return m_deleting; }
    void askDelete(const Memory& memory);
    // The dialog closed, however.
    void clearDeleting();

    // ---- actions ----
    const QSet<QString>& busy() const { return m_busy; }
    bool exporting() const { return m_exporting; }
    // Creates (no memory) or updates; `done` gets whether the server accepted it.
    void save(const std::optional<Memory>& memory, const QString& content, const QString& category,
              std::function<void(bool)> done);
    void approve(const Memory& memory);
    void toggle(const Memory& memory);
    void setStatus(const Memory& memory, const QString& status, const QString& successText);
    // The confirmed deletion (or rejection) of `memory`, as the dialog presented it.
    void remove(const Memory& memory);
    // "md" or "json".
    void exportAs(const QString& format);

signals:
    void memoriesChanged();
    // loaded or loadError changed.
    void statusChanged();
    void queryChanged();
    void filterChanged();
    void busyChanged();
    void draftChanged();
    void deletingChanged();
    void exportingChanged();

private:
    void followKey();
    Call load(std::function<void()> ended);
    void applyFailure(const QString& message);
    void setBusy(const QString& id, bool busy);
    void setExporting(bool exporting);
    Memory* find(const QString& id);

    Services m_services;
    SaveOffer m_saveOffer;
    KeyedLoad* m_load;
    bool m_started = false;

    QList<Memory> m_memories;
    bool m_loaded = false;
    std::optional<QString> m_loadError;
    QString m_query;
    QString m_filter;
    int m_refreshToken = 0;
    QSet<QString> m_busy;
    std::optional<Draft> m_draft;
    std::optional<Memory> m_deleting;
    bool m_exporting = false;
};

} // namespace parlane
