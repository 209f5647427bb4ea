/*
 * Holds the memories screen's state and runs its server calls. A changed search or a raised
 * refresh counter gives a new key, the keyed load calls back into load(), and the answer replaces
 * the list or records an error; signals then tell the screen. The filter works on the loaded list
 * through the derived values. Each action sends its request first and touches the list once the
 * server accepts, and its callback checks a guarded pointer because the model may be gone by then.
 * The toast centre is used directly in those callbacks, so it must outlive them.
 */
#include "library/MemoryViewModel.h"

#include "api/APIError.h"
#include "api/MemoryEndpoints.h"
#include "cache/SyncInvalidation.h"
#include "chat/SaveData.h"
#include "design/ToastCenter.h"
#include "library/KeyedLoad.h"
#include "library/MemoryTexts.h"
#include "services/AppEnvironment.h"
#include "services/SyncCoordinator.h"

#include <QPointer>

namespace parlane {

MemoryViewModel::MemoryViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_filter(MemoryTexts::allFilter) {
    if (!m_services.now) {
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
    }
    // Default offer, which setSaveOffer can replace. It captures the toast centre's address rather
    // than the model, so a copy of it does not depend on the model's lifetime.
    m_saveOffer = [toasts = &m_services.toasts](const DownloadedFile& file, const QString& name,
                                                const QString& mime) {
        saveDownload(file, name, mime, toastReport(*toasts));
    };
    KeyedLoad::Hooks hooks;
    hooks.start = [this](std::function<void()> ended) { return load(std::move(ended)); };
    // Reports that a first load has ended, not that it succeeded: applyFailure sets the flag too.
    hooks.hasLoaded = [this] { return m_loaded; };
    m_load = new KeyedLoad(m_services.clock, std::move(hooks), this);
}

MemoryViewModel::~MemoryViewModel() = default;

// ---- the list ----

void MemoryViewModel::start() {
    // Must be set before followKey(), which ignores the key while the model is stopped.
    m_started = true;
    followKey();
}

void MemoryViewModel::stop() {
    m_started = false;
    m_load->stop();
}

void MemoryViewModel::followKey() {
    if (m_started) {
        // Query changes and reload requests made while stopped still alter the key's parts, so the
        // next start() passes on the current key.
        m_load->setKey(reloadKey());
    }
}

QString MemoryViewModel::reloadKey() const {
    return MemoryTexts::reloadKey(m_query, m_refreshToken);
}

void MemoryViewModel::setQuery(const QString& query) {
    if (m_query == query) {
        return;
    }
    // Stores the raw text, so a trailing space emits queryChanged although the trimmed key stays
    // the same.
    m_query = query;
    emit queryChanged();
    followKey();
}

void MemoryViewModel::setFilter(const QString& filter) {
    if (m_filter == filter) {
        return;
    }
    m_filter = filter;
    // The filter is no part of the reload key, so no followKey() here.
    emit filterChanged();
}

void MemoryViewModel::requestReload() {
    // Raising the counter makes the key differ even when the search text has not changed, which is
    // what lets a refresh go through.
    ++m_refreshToken;
    followKey();
}

Call MemoryViewModel::load(std::function<void()> ended) {
    const QString search = MemoryTexts::trimmedQuery(m_query);
    // No state is asked for, since the segment counts need memories of every state whatever the
    // filter. A blank search is passed as absent rather than as an empty string.
    return MemoryEndpoints::memories(
        m_services.api, std::nullopt, search.isEmpty() ? std::nullopt : std::optional(search), this,
        [this, ended = std::move(ended)](Result<QList<Memory>, APIError> answer) {
            if (answer) {
                applyLoaded(*answer);
            } else if (answer.error().kind != APIError::Kind::Cancelled) {
                applyFailure(answer.error().message);
            }
            // Runs after the outcome is stored, on success, failure and cancellation alike; a load
            // started by live sync passes none. A cancelled load leaves the list and the error as
            // they were.
            if (ended) {
                ended();
            }
        });
}

void MemoryViewModel::syncApplied(const SyncInvalidation& invalidation) {
    SyncCoordinator::dispatch(
        invalidation, [](const SyncInvalidation& change) { return change.memory; },
        [this] {
            // Not tied to the key: it stores its outcome whenever it comes back.
            load({});
        });
}

void MemoryViewModel::applyLoaded(const QList<Memory>& memories) {
    // All three fields are set before the first signal, so a slot that reads the model sees the
    // new list with its error already cleared.
    m_memories = memories;
    m_loadError.reset();
    m_loaded = true;
    emit memoriesChanged();
    emit statusChanged();
}

void MemoryViewModel::applyFailure(const QString& message) {
    // One toast per run of failures, and none for the first load: its error fills the screen.
    if (m_loaded && !m_loadError) {
        m_services.toasts.showError(Error{message});
    }
    // Traced from the start: a failed first load shows no toast; a second failure finds the error
    // set and stays quiet; a success clears it; the next failure shows one toast. The memories
    // already held are kept throughout.
    m_loadError = message;
    m_loaded = true;
    emit statusChanged();
}

// ---- derived values ----

qsizetype MemoryViewModel::statusCount(const QString& key) const {
    return std::count_if(m_memories.cbegin(), m_memories.cend(),
                         [&key](const Memory& memory) { return memory.status == key; });
}

QList<Memory> MemoryViewModel::memoriesWithStatus(const QString& key) const {
    QList<Memory> found;
    for (const Memory& memory : m_memories) {
        if (memory.status == key) {
            found.append(memory);
        }
    }
    return found;
}

// Gathers memories whose status is missing from the states table, so a status unknown to this
// screen still appears under "Tous" instead of vanishing.
QList<Memory> MemoryViewModel::otherMemories() const {
    QList<Memory> found;
    for (const Memory& memory : m_memories) {
        const bool known =
            std::any_of(MemoryTexts::states().cbegin(), MemoryTexts::states().cend(),
                        [&memory](const MemoryTexts::State& state) { return state.key == memory.status; });
        if (!known) {
            found.append(memory);
        }
    }
    return found;
}

QStringList MemoryViewModel::visibleStates() const {
    QStringList keys;
    for (const MemoryTexts::State& state : MemoryTexts::states()) {
        if (m_filter == MemoryTexts::allFilter || m_filter == state.key) {
            keys.append(state.key);
        }
    }
    return keys;
}

qsizetype MemoryViewModel::visibleCount() const {
    // Under "all" the size includes unknown statuses: with 2 candidates, 5 active, 1 disabled and
    // 1 other it is 9, while the three states add up to 8.
    return m_filter == MemoryTexts::allFilter ? m_memories.size() : statusCount(m_filter);
}

QString MemoryViewModel::emptyTitle() const {
    return MemoryTexts::emptyTitle(m_query, m_filter);
}

// ---- the editor and the confirmation ----

void MemoryViewModel::openEditor(const std::optional<Memory>& memory) {
    // The new id makes each opening distinct, even twice for the same memory, and the draft holds
    // its own copy of the memory.
    m_draft = Draft{QUuid::createUuid(), memory};
    emit draftChanged();
}

void MemoryViewModel::closeEditor(const QUuid& id) {
    // A sheet that reports its closing late carries an old id and so cannot discard the draft of a
    // newer one.
    if (m_draft && m_draft->id == id) {
        m_draft.reset();
        emit draftChanged();
    }
}

void MemoryViewModel::askDelete(const Memory& memory) {
    // Keeps a copy, so a reload that replaces the list does not change what the confirmation is
    // about.
    m_deleting = memory;
    emit deletingChanged();
}

void MemoryViewModel::clearDeleting() {
    if (m_deleting) {
        m_deleting.reset();
        emit deletingChanged();
    }
}

// ---- actions ----

Memory* MemoryViewModel::find(const QString& id) {
    // The pointer leads into m_memories and holds until that list is next changed: use it at once
    // and do not store it.
    for (Memory& memory : m_memories) {
        if (memory.id == id) {
            return &memory;
        }
    }
    return nullptr;
}

void MemoryViewModel::setBusy(const QString& id, bool busy) {
    // Compared before the set is altered; afterwards the two would always agree and busyChanged
    // would never be emitted.
    const bool changed = busy != m_busy.contains(id);
    if (busy) {
        m_busy.insert(id);
    } else {
        m_busy.remove(id);
    }
    if (changed) {
        emit busyChanged();
    }
}

void MemoryViewModel::setExporting(bool exporting) {
    if (m_exporting != exporting) {
        m_exporting = exporting;
        emit exportingChanged();
    }
}

void MemoryViewModel::save(const std::optional<Memory>& memory, const QString& content,
                           const QString& category, std::function<void(bool)> done) {
    QPointer<MemoryViewModel> self(this);
    ToastCenter* toasts = &m_services.toasts;
    // Runs for both creation and update, possibly after the model is gone. `done` is called even
    // then, so whatever it captures must allow for that.
    auto finish = [self, toasts, memory, content, category,
                   done = std::move(done)](Result<void, APIError> answer) {
        if (!answer) {
            toasts->showError(Error{answer.error().message});
        } else {
            if (self && memory) {
                // Shows the edit at once, ahead of the reload. The lookup can find nothing if a
                // load has since dropped the memory. A created memory has no local entry to patch
                // and arrives with the reload.
                if (Memory* kept = self->find(memory->id)) {
                    kept->content = content;
                    kept->category = category;
                    emit self->memoriesChanged();
                }
            }
            toasts->show(memory ? QStringLiteral("Souvenir modifié") : QStringLiteral("Souvenir ajouté"));
            if (self) {
                self->requestReload();
            }
        }
        if (done) {
            done(answer.ok());
        }
    };
    if (memory) {
        // The absent last value is the status: an edit sends content and category and no status.
        // setStatus does the reverse.
        MemoryEndpoints::updateMemory(m_services.api, memory->id, content, category, std::nullopt, toasts,
                                      std::move(finish));
    } else {
        MemoryEndpoints::createMemory(m_services.api, content, category, std::nullopt, toasts,
                                      std::move(finish));
    }
}

void MemoryViewModel::approve(const Memory& memory) {
    const MemoryTexts::StatusChange change = MemoryTexts::approval();
    setStatus(memory, change.status, change.toast);
}

void MemoryViewModel::toggle(const Memory& memory) {
    const MemoryTexts::StatusChange change = MemoryTexts::toggle(memory.status);
    setStatus(memory, change.status, change.toast);
}

// Shared by approve() and toggle(). The memory is marked busy before the request and released at
// the end of the callback, whether the change was accepted or refused; the id is captured by value
// because the reference may not last until then.
void MemoryViewModel::setStatus(const Memory& memory, const QString& status, const QString& successText) {
    setBusy(memory.id, true);
    QPointer<MemoryViewModel> self(this);
    ToastCenter* toasts = &m_services.toasts;
    MemoryEndpoints::updateMemory(
        m_services.api, memory.id, std::nullopt, std::nullopt, status, toasts,
        [self, toasts, id = memory.id, status, successText](Result<void, APIError> answer) {
            if (answer) {
                if (self) {
                    if (Memory* kept = self->find(id)) {
                        // Patching the status moves the memory to its new group and updates the
                        // counts before the reload answers.
                        kept->status = status;
                        emit self->memoriesChanged();
                    }
                }
                toasts->show(successText);
                if (self) {
                    self->requestReload();
                }
            } else {
                toasts->showError(Error{answer.error().message});
            }
            if (self) {
                self->setBusy(id, false);
            }
        });
}

// Unlike a status change, an accepted deletion asks for no reload: taking the entry out of the
// list is enough. The status is captured now, so the toast says "Candidat rejeté" or "Souvenir
// supprimé" according to what the user confirmed.
void MemoryViewModel::remove(const Memory& memory) {
    setBusy(memory.id, true);
    QPointer<MemoryViewModel> self(this);
    ToastCenter* toasts = &m_services.toasts;
    MemoryEndpoints::deleteMemory(
        m_services.api, memory.id, toasts,
        [self, toasts, id = memory.id, status = memory.status](Result<void, APIError> answer) {
            if (answer) {
                if (self &&
                    self->m_memories.removeIf([&id](const Memory& kept) { return kept.id == id; }) > 0) {
                    emit self->memoriesChanged();
                }
                toasts->show(MemoryTexts::deletedToast(status));
            } else {
                toasts->showError(Error{answer.error().message});
            }
            if (self) {
                self->setBusy(id, false);
            }
        });
}

void MemoryViewModel::exportAs(const QString& format) {
    // One export at a time: a second request is ignored until the first has answered.
    if (m_exporting) {
        return;
    }
    setExporting(true);
    QPointer<MemoryViewModel> self(this);
    ToastCenter* toasts = &m_services.toasts;
    MemoryEndpoints::exportMemories(
        m_services.api, format, toasts,
        [self, toasts, format, now = m_services.now](Result<DownloadedFile, APIError> answer) {
            if (!answer) {
                // A cancelled export ends without a toast; the other actions here report any
                // error.
                if (answer.error().kind != APIError::Kind::Cancelled) {
                    toasts->showError(Error{answer.error().message});
                }
            } else {
                const QString name = MemoryTexts::exportName(answer->filename, format, now());
                const QString mime = MemoryTexts::exportMime(format);
                if (self) {
                    self->m_saveOffer(*answer, name, mime);
                } else {
                    // The replaceable offer goes away with the model, so a download that outlives
                    // the screen is offered through saveDownload directly, as the default offer
                    // does.
                    saveDownload(*answer, name, mime, toastReport(*toasts));
                }
            }
            // The dialog opens without blocking: the menu is usable again once it is shown.
            if (self) {
                self->setExporting(false);
            }
        });
}

} // namespace parlane
