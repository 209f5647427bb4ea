/*
 * Runs the loads and bulk operations on the owner's data as chains of callbacks over shared
 * services. Operations copy the Services references and use the toast centre as the context of
 * their requests, so they go on without the model; a guarded pointer decides whether there is
 * still a model to update. Clearing and deleting share clearLocal, then refresh the conversation
 * list and reload the counts before reporting. A failure of the local wipe is carried along to the
 * report instead of stopping the chain.
 */
#include "settings/DataSettingsModel.h"

#include "api/OwnerEndpoints.h"
#include "api/PasskeyError.h"
#include "cache/DraftOutbox.h"
#include "chat/ConversationStore.h"
#include "design/ToastCenter.h"
#include "models/Format.h"
#include "services/AppEnvironment.h"
#include "services/AttachmentService.h"

#include <memory>

namespace parlane {

const QString DataSettingsModel::defaultExportName = QStringLiteral("Chat Kestro - export complet.json");
// The no-break space keeps the colon on the same line as the word before it.
const QString DataSettingsModel::wrongPhraseMessage =
    QStringLiteral("Phrase de confirmation incorrecte\u00A0: rien n'a été supprimé.");

// Services holds references and one plain pointer, so copying it into a callback is cheap but owns
// nothing: the services must outlive every operation started with them.
DataSettingsModel::Services DataSettingsModel::Services::of(AppEnvironment& environment) {
    return {environment.api(),           environment.cache(),  environment.files(),
            environment.conversations(), environment.outbox(), environment.toasts()};
}

DataSettingsModel::DataSettingsModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services) {}

// The pane matches these rows to its labels by position, so their number and order must be the
// same for every summary. With 2 projects and 5 memories the last value reads "2 / 5".
QList<std::pair<QString, QString>> DataSettingsModel::summaryRows(const OwnerSummary& summary) {
    const auto number = [](qint64 value) { return QString::number(value); };
    return {
        {QStringLiteral("Conversations"), number(summary.conversations)},
        {QStringLiteral("Messages"), number(summary.messages)},
        {QStringLiteral("Fichiers"),
         number(summary.files) + QStringLiteral(" · ") + Format::bytes(summary.fileBytes)},
        {QStringLiteral("Projets / souvenirs"),
         number(summary.projects) + QStringLiteral(" / ") + number(summary.memories)},
    };
}

QString DataSettingsModel::cacheContentText(const CacheStore::Stats& stats) {
    return QString::number(stats.conversations) + QStringLiteral(" conversations · ") +
           QString::number(stats.details) + QStringLiteral(" fils complets · ") +
           QString::number(stats.messages) + QStringLiteral(" messages");
}

// Emits only on a real change: a second failed load in a row, or a reload with equal counts,
// leaves the pane untouched.
void DataSettingsModel::setSummary(std::optional<OwnerSummary> summary) {
    if (summary != m_summary) {
        m_summary = std::move(summary);
        emit summaryChanged();
    }
}

void DataSettingsModel::setCacheStats(std::optional<CacheStore::Stats> stats) {
    if (stats != m_cacheStats) {
        m_cacheStats = stats;
        emit cacheStatsChanged();
    }
}

void DataSettingsModel::reload(std::function<void()> done) {
    // Suppose reload 1 is still waiting when reload 2 starts: the member becomes 2, so the answers
    // to 1 fail the test in `current` and are dropped, yet they still count towards the `done` of
    // reload 1.
    const quint64 ticket = ++m_reloadTicket;
    QPointer<DataSettingsModel> self(this);
    // Only the newest reload applies its answers; every one still calls its `done` once both are in,
    // even when the pane has gone meanwhile (an operation that reloads goes on to its report).
    const auto current = [self, ticket] { return self && self->m_reloadTicket == ticket; };
    // The count is shared because `answered` is copied into both callbacks. With a plain int each
    // copy would go from 2 to 1 on its own and `done` would never run.
    auto remaining = std::make_shared<int>(2);
    auto answered = [remaining, done = std::move(done)] {
        if (--*remaining == 0 && done) {
            done();
        }
    };
    // The toast centre is the context instead of this model, so that the answers, and with them
    // `done`, still arrive once the model is destroyed.
    QObject* lasting = &m_services.toasts;
    OwnerEndpoints::ownerSummary(
        m_services.api, lasting, [self, current, answered](Result<OwnerSummary, APIError> result) {
            if (current()) {
                // A failure says nothing: the progress indicator comes back.
                self->setSummary(result ? std::optional<OwnerSummary>(result.value()) : std::nullopt);
            }
            answered();
        });
    // Having no cache counts as an answer at once, otherwise the count would stop at 1 and `done`
    // would wait for ever.
    if (m_services.cache == nullptr) {
        setCacheStats(std::nullopt);
        answered();
        return;
    }
    m_services.cache->stats(lasting, [self, current, answered](CacheResult<CacheStore::Stats> stats) {
        if (current()) {
            self->setCacheStats(stats ? std::optional<CacheStore::Stats>(stats.value()) : std::nullopt);
        }
        answered();
    });
}

void DataSettingsModel::exportAll(std::function<void(const DownloadedFile&, const QString&)> save) {
    ToastCenter* toasts = &m_services.toasts;
    OwnerEndpoints::exportOwnerData(
        m_services.api, toasts, [toasts, save = std::move(save)](Result<DownloadedFile, APIError> result) {
            if (!result) {
                toasts->showError(Error{result.error().message});
                return;
            }
            // The reference is good only during this call, since the result belongs to the
            // callback; `save` must copy what it needs later.
            const DownloadedFile& file = result.value();
            save(file, file.filename.value_or(defaultExportName));
        });
}

namespace {

QString cacheFailureText(const QString& failure) {
    return QStringLiteral("Le cache local n'a pas pu être vidé\u00A0: ") + failure;
}

} // namespace

void DataSettingsModel::clearLocal(const Services& services,
                                   std::function<void(std::optional<QString>)> next) {
    // Runs whether or not the wipe worked: the attachment cache is cleared and the drafts written
    // back in both cases, and `failure` passes through unchanged to `next`.
    const auto afterWipe = [services, next = std::move(next)](std::optional<QString> failure) {
        services.files.clearCache();
        // The drafts typed offline are not the cache's to lose: written back into the emptied cache.
        services.outbox.writeBack(&services.toasts, [next, failure] { next(failure); });
    };
    // With no cache there is nothing that can fail, but the steps after the wipe still apply.
    if (services.cache == nullptr) {
        afterWipe(std::nullopt);
        return;
    }
    // Read before the wipe is queued (the cache runs its operations in order), so the outbox holds its
    // drafts when it writes them back.
    services.outbox.load();
    services.cache->wipe(&services.toasts, [afterWipe](CacheStatus wiped) {
        afterWipe(wiped ? std::nullopt : std::optional<QString>(wiped.error().description));
    });
}

void DataSettingsModel::clearCache(std::function<void()> done) {
    QPointer<DataSettingsModel> self(this);
    const Services services = m_services;
    clearLocal(services, [self, services, done = std::move(done)](std::optional<QString> failure) {
        // The last two steps, refresh then report, are kept apart so they can follow a reload or
        // run directly. When the pane is gone there are no counts left to update, and only the
        // reload is skipped.
        const auto finish = [self, services, failure, done] {
            services.conversations.refresh(&services.toasts, [services, failure, done] {
                if (failure) {
                    services.toasts.show(cacheFailureText(*failure), true);
                } else {
                    services.toasts.show(QStringLiteral("Cache local vidé"));
                }
                if (done) {
                    done();
                }
            });
        };
        if (self) {
            self->reload(finish);
        } else {
            finish();
        }
    });
}

void DataSettingsModel::wipe(const QString& typedPhrase, bool includeUsage, std::function<void()> done) {
    // The comparison is exact, so other capitals or a trailing space are refused. The typed text
    // goes no further than this test.
    if (typedPhrase != OwnerEndpoints::deletionPhrase) {
        m_services.toasts.show(wrongPhraseMessage, true);
        if (done) {
            done();
        }
        return;
    }
    QPointer<DataSettingsModel> self(this);
    const Services services = m_services;
    OwnerEndpoints::deleteOwnerData(
        services.api, includeUsage, &services.toasts, [self, services, done](Result<void, APIError> result) {
            // A refused deletion ends here, before clearLocal, so the local copies stay as they
            // were.
            if (!result) {
                // A re-authentication the owner cancelled needs no message; its other failures say why.
                const std::optional<PasskeyError> passkey = PasskeyError::fromAPIError(result.error());
                // Three cases: a cancelled passkey check stays silent, another passkey failure
                // shows its own message, and an error that is not about passkeys shows the API's
                // message.
                if (!passkey || passkey->code != PasskeyError::Code::Cancelled) {
                    services.toasts.showError(Error{passkey ? passkey->message : result.error().message});
                }
                if (done) {
                    done();
                }
                return;
            }
            clearLocal(services, [self, services, done](std::optional<QString> failure) {
                // Emptied before the refresh, so deleted conversations do not stay listed while it
                // runs.
                services.conversations.reset();
                const auto finish = [self, services, failure, done] {
                    const auto report = [services, failure, done] {
                        // The server's content is gone at this point, so success is said even when
                        // the local wipe failed; that failure follows as a second message.
                        services.toasts.show(QStringLiteral("Contenu supprimé"));
                        if (failure) {
                            services.toasts.show(cacheFailureText(*failure), true);
                        }
                        if (done) {
                            done();
                        }
                    };
                    if (self) {
                        self->reload(report);
                    } else {
                        report();
                    }
                };
                services.conversations.refresh(&services.toasts, finish);
            });
        });
}

} // namespace parlane
