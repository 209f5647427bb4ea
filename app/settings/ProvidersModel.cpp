/*
 * Keeps the list, key tests, busy ids and error texts of the providers tab in step with the
 * server. A key test, change or revocation marks its provider busy and sends a request; an
 * accepted change or revocation then drops the old test and chains three reloads before its toast
 * and callback. The private setters compare before they store, so observers hear of real changes
 * only. Callbacks come last in a completion, when the state they may read is final.
 */
#include "settings/ProvidersModel.h"

#include "api/APIClient.h"
#include "api/ProviderEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"

#include <QPointer>

namespace parlane {

ProvidersModel::ProvidersModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services) {}

ProvidersModel::~ProvidersModel() = default;

// No value means never tested, or forgotten since a key change; a failed test is told apart by an
// outcome with ok false.
std::optional<ProvidersModel::TestOutcome> ProvidersModel::testOutcome(const QString& id) const {
    const auto found = m_tests.constFind(id);
    if (found == m_tests.constEnd()) {
        return std::nullopt;
    }
    return found.value();
}

QString ProvidersModel::nameOf(const QString& id) const {
    if (m_overview) {
        if (const std::optional<ProviderInfo> provider = m_overview->providerWithId(id)) {
            return provider->name;
        }
    }
    return id;
}

// Numbers the request so that late answers can be recognised. With loads 1 and 2 under way
// m_loadGeneration is 2: answer 1 changes no state and leaves loading true, answer 2 applies, and
// both run their own callback.
void ProvidersModel::load(Finished finished) {
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    ProviderEndpoints::providers(m_services.api, this,
                                 [this, generation, finished](Result<ProvidersOverview, APIError> answer) {
                                     // An older load still finishes for its caller, but only the newest one
                                     // applies.
                                     if (generation == m_loadGeneration) {
                                         if (answer.ok()) {
                                             // An empty m_overview differs from any received list,
                                             // so the first success emits even for a list without
                                             // providers.
                                             if (m_overview != answer.value()) {
                                                 m_overview = std::move(answer).value();
                                                 emit overviewChanged();
                                             }
                                             setLoadError(std::nullopt);
                                         } else if (answer.error().kind != APIError::Kind::Cancelled) {
                                             setLoadError(answer.error().message);
                                         }
                                         setLoading(false);
                                     }
                                     // Runs after a failed load too, which lets the key change
                                     // chain go on to its next reload.
                                     if (finished) {
                                         finished();
                                     }
                                 });
}

void ProvidersModel::test(const QString& id, Finished finished) {
    markBusy(id, true);
    ProviderEndpoints::testProvider(m_services.api, id, this,
                                    [this, id, finished](Result<ProviderTestResult, APIError> answer) {
                                        TestOutcome outcome;
                                        if (answer.ok()) {
                                            outcome = {answer->ok, answer->message, answer->info};
                                        } else {
                                            outcome = {false, answer.error().message, std::nullopt};
                                        }
                                        // value() gives a default outcome for an unknown id. A
                                        // first test that fails with an empty message equals that
                                        // default, so contains() is what gets it stored and
                                        // announced.
                                        if (m_tests.value(id) != outcome || !m_tests.contains(id)) {
                                            m_tests.insert(id, outcome);
                                            emit testsChanged();
                                        }
                                        markBusy(id, false);
                                        if (finished) {
                                            finished();
                                        }
                                    });
}

void ProvidersModel::setKey(const QString& id, const QString& key, std::function<void(bool)> done) {
    markBusy(id, true);
    // Clears the last refusal before sending: setKeyError() emits on a change only, so a second
    // refusal with the same text would otherwise go unannounced.
    setKeyError(std::nullopt);
    ProviderEndpoints::setProviderKey(
        m_services.api, id, key, this, [this, id, done](Result<void, APIError> answer) {
            if (!answer.ok()) {
                // Set before done(false), so the callback can already read keyError().
                setKeyError(answer.error().message);
                markBusy(id, false);
                if (done) {
                    done(false);
                }
                return;
            }
            forgetTest(id);
            reloadAfterKeyChange([this, id, done] {
                m_services.toasts.show(QStringLiteral("Clé ") + nameOf(id) +
                                       QStringLiteral(" enregistrée sur le serveur"));
                // The id stays busy through the reloads, not just the request, so the provider
                // isn't released while its list is being fetched again.
                markBusy(id, false);
                if (done) {
                    done(true);
                }
            });
        });
}

void ProvidersModel::revoke(const QString& id, Finished finished) {
    markBusy(id, true);
    // Named before the request: the reload may no longer list the provider.
    const QString name = nameOf(id);
    ProviderEndpoints::removeProviderKey(
        m_services.api, id, this, [this, id, name, finished](Result<ProviderKeyRemoval, APIError> answer) {
            if (!answer.ok()) {
                m_services.toasts.show(answer.error().message, true);
                markBusy(id, false);
                if (finished) {
                    finished();
                }
                return;
            }
            // Copied out because the answer is gone by the time the reloads finish.
            const bool fallback = answer->fallback;
            forgetTest(id);
            reloadAfterKeyChange([this, id, name, fallback, finished] {
                m_services.toasts.show(
                    fallback ? QStringLiteral("Clé ") + name +
                                   QStringLiteral(
                                       " révoquée — la clé de l'environnement du serveur prend le relais.")
                             : QStringLiteral("Clé ") + name + QStringLiteral(" révoquée — ") + name +
                                   QStringLiteral(" n'est plus configuré."));
                markBusy(id, false);
                if (finished) {
                    finished();
                }
            });
        });
}

void ProvidersModel::refreshCatalog(Finished finished) {
    m_services.catalog.refreshCatalog(this, [this, finished](Result<void, APIError> answer) {
        if (!answer.ok()) {
            m_services.toasts.show(answer.error().message, true);
            if (finished) {
                finished();
            }
            return;
        }
        // The toast is about the catalogue, already refreshed here; a list reload that fails shows
        // up in loadError() instead.
        load([this, finished] {
            m_services.toasts.show(QStringLiteral("Catalogue actualisé"));
            if (finished) {
                finished();
            }
        });
    });
}

void ProvidersModel::clearKeyError() {
    setKeyError(std::nullopt);
}

// Each step starts from the callback of the one before. finished is handed on unchecked; setKey()
// and revoke() both pass a lambda, never an empty function.
void ProvidersModel::reloadAfterKeyChange(Finished finished) {
    load([this, finished] {
        m_services.catalog.refreshModels(
            this, [this, finished] { m_services.catalog.refreshSettings(this, finished); });
    });
}

void ProvidersModel::setLoading(bool loading) {
    if (m_loading != loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

void ProvidersModel::setLoadError(const std::optional<QString>& error) {
    if (m_loadError != error) {
        m_loadError = error;
        emit loadErrorChanged();
    }
}

void ProvidersModel::setKeyError(const std::optional<QString>& error) {
    if (m_keyError != error) {
        m_keyError = error;
        emit keyErrorChanged();
    }
}

// m_busy is a set, not a count: marking an id twice emits once, and a single false releases it
// however many operations marked it. Overlapping operations on one provider would thus end its
// busy state with the first to finish.
void ProvidersModel::markBusy(const QString& id, bool busy) {
    if (busy == m_busy.contains(id)) {
        return;
    }
    if (busy) {
        m_busy.insert(id);
    } else {
        m_busy.remove(id);
    }
    emit busyChanged();
}

// Emits only if an outcome was there, so a key change for an untested provider leaves the
// observers alone.
void ProvidersModel::forgetTest(const QString& id) {
    if (m_tests.remove(id) > 0) {
        emit testsChanged();
    }
}

} // namespace parlane
