#pragma once
// ProvidersModel: the providers tab's state and operations: the server's list of providers, a key
// test per provider, setting, replacing and revoking a key, and the server's re-reading of every
// catalogue. Keys are never kept: one goes from the key sheet through setKey() to the server and is
// stored nowhere here. Main thread only; every member returns at once and reports through the
// observed state and the toasts; every completion runs from the event loop.
//
// Observation: each field has its own change signal, emitted only when the value really changes.
//
// Loading: every load sends its own request and is numbered; only the newest started applies its
// answer or its error and ends `loading`, whatever the order of the answers, and each still finishes
// for its caller. A failed load keeps the overview shown; a cancelled one sets no error.
//
// Operations on different providers may overlap, each marking its own id in `busy` from its start to
// its last step; the pane keeps two on one provider from overlapping. A failed operation leaves the
// overview as it was; the reloads that follow a success report their own failures.
#include "models/JSONValue.h"
#include "models/ProvidersOverview.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class APIClient;
class CatalogStore;
class ToastCenter;

class ProvidersModel final : public QObject {
    Q_OBJECT

public:
    // The last test of one provider's key.
    struct TestOutcome {
        bool ok = false;
        QString message;               // the server's sentence, or the text of the failure; may be empty
        std::optional<JSONValue> info; // free-form facts about the key (usage, limits, dates)
        bool operator==(const TestOutcome&) const = default;
    };

    // Each must outlive the model.
    struct Services {
        APIClient& api;
        CatalogStore& catalog;
        ToastCenter& toasts;
    };

    using Finished = std::function<void()>;

    explicit ProvidersModel(Services services, QObject* parent = nullptr);
    ~ProvidersModel() override;

    // ---- state ----
    // The last list received; absent until a load succeeds, kept when a later load fails.
    const std::optional<ProvidersOverview>& overview() const { return m_overview; }
    // The text of the last failed load; absent after a successful one.
    const std::optional<QString>& loadError() const { return m_loadError; }
    bool loading() const { return m_loading; }
    // The providers with a test, key change or revocation under way.
    const QSet<QString>& busy() const { return m_busy; }
    bool isBusy(const QString& id) const { return m_busy.contains(id); }
    // The last test outcome of each provider.
    const QHash<QString, TestOutcome>& tests() const { return m_tests; }
    std::optional<TestOutcome> testOutcome(const QString& id) const;
    // The text of the last refused key change, shown by the key sheet.
    const std::optional<QString>& keyError() const { return m_keyError; }

    // ---- operations ----
    // GET the providers list.
    void load(Finished finished = {});
    // Tests the provider's key; the outcome, a failure included, lands in tests(). No toast.
    void test(const QString& id, Finished finished = {});
    // Sends a key (already trimmed, not empty). Accepted: the provider's test is forgotten, the list,
    // the catalogue and the server settings are reloaded, then "Clé <name> enregistrée sur le
    // serveur"; `done(true)`. Refused: keyError() holds the reason, no toast; `done(false)`.
    void setKey(const QString& id, const QString& key, std::function<void(bool)> done = {});
    // Erases the key stored on the server, then reloads as setKey does and says whether the server's
    // environment key takes over. A failure is an error toast.
    void revoke(const QString& id, Finished finished = {});
    // Has the server re-read every provider's catalogue (CatalogStore::isRefreshingCatalog meanwhile),
    // then reloads the list and toasts "Catalogue actualisé"; a failure is an error toast.
    void refreshCatalog(Finished finished = {});
    void clearKeyError();

    // The provider's name in the overview as it stands, else the id.
    QString nameOf(const QString& id) const;

signals:
    void overviewChanged();
    void loadErrorChanged();
    void loadingChanged();
    void busyChanged();
    void testsChanged();
    void keyErrorChanged();

private:
    void setLoading(bool loading);
    void setLoadError(const std::optional<QString>& error);
    void setKeyError(const std::optional<QString>& error);
    void markBusy(const QString& id, bool busy);
    void forgetTest(const QString& id);
    // Reloads the list, the catalogue and the server settings, in that order, then `finished`.
    void reloadAfterKeyChange(Finished finished);

    Services m_services;
    std::optional<ProvidersOverview> m_overview;
    std::optional<QString> m_loadError;
    bool m_loading = false;
    QSet<QString> m_busy;
    QHash<QString, TestOutcome> m_tests;
    std::optional<QString> m_keyError;
    quint64 m_loadGeneration = 0;
};

} // namespace parlane
