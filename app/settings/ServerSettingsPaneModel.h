#pragma once
// ServerSettingsPaneModel: the "Mémoire et dépenses" tab's state and save. The memory switches
// ("memory" {"enabled", "autoExtract"}, the server's other "memory" fields sent back unchanged), the
// daily and monthly spending limits and the alert threshold ("spending", exactly those three numbers,
// a limit of zero or less sent as 0: no limit), today's and this month's spending, and the server's
// integrations. Main thread only.
//
// A load refreshes the server settings through the catalogue store (a failed refresh keeps what it
// had), fills the fields with fixed defaults for missing, mistyped or non-finite entries, then asks for
// the usage report (a failure only hides the spending); the newest load applies. A save sends "memory",
// then "spending" (a failed "memory" sends no "spending"), refreshes the settings and says so; the first
// failure is reported and ends it. The fields keep the owner's values either way. Saves run to their
// end when the tab goes (bound to the catalogue store).
#include "models/ServerSettings.h"
#include "models/UsageReport.h"

#include <QMap>
#include <QObject>

#include <functional>
#include <optional>

namespace parlane {

class APIClient;
class CatalogStore;
class ToastCenter;

class ServerSettingsPaneModel : public QObject {
    Q_OBJECT

public:
    // Each must outlive the model.
    struct Services {
        APIClient& api;
        CatalogStore& catalog;
        ToastCenter& toasts;
    };

    // The editable values.
    struct Values {
        bool memoryEnabled = true;
        bool autoExtract = true;
        double daily = 10;
        double monthly = 150;
        double alert = 80;
        bool operator==(const Values&) const = default;
    };
    // What a settings answer holds, with the defaults for what it lacks.
    static Values valuesIn(const ServerSettings& settings);
    // The "memory" value a save sends: the stored object's other fields with the two switches set.
    static JSONValue::Object memoryValue(const ServerSettings& settings, const Values& values);
    // "<today> aujourd'hui · <month> ce mois-ci".
    static QString spentText(const UsageReport::Spending& spending);

    static const QString savedMessage;

    using Finished = std::function<void()>;

    explicit ServerSettingsPaneModel(Services services, QObject* parent = nullptr);

    // ---- state ----
    const Values& values() const { return m_values; }
    bool loaded() const { return m_loaded; }
    // Today's and this month's spending, once the last load read them.
    const std::optional<UsageReport::Spending>& usage() const { return m_usage; }
    // The server's integrations (configured or not), in key order.
    const QMap<QString, bool>& integrations() const;

    // ---- operations ----
    void load(Finished finished = {});
    // The owner's edits (nothing is sent).
    void setValues(const Values& values);
    // Sends the values as they stand. `finished` runs at the end, whatever happened.
    void save(Finished finished = {});

signals:
    // The values were replaced by a load (not by setValues()).
    void valuesLoaded();
    void loadedChanged();
    void usageChanged();
    void integrationsChanged();

private:
    void fetchUsage(quint64 generation, Finished finished);

    Services m_services;
    Values m_values;
    bool m_loaded = false;
    std::optional<UsageReport::Spending> m_usage;
    quint64 m_loadGeneration = 0;
};

} // namespace parlane
