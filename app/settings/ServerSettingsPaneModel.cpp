/*
 * Holds the editable settings between the server and a form, and sends them back. load() refreshes
 * the catalogue, reads the values out of its settings, then fetches the usage; save() writes the
 * memory entry, then the limits, then refreshes the catalogue again. Both are chains of callbacks
 * in which one step starts the next. A counter lets only the newest load change the state, while
 * the callbacks of a save work on copies and do not touch the model.
 */
#include "settings/ServerSettingsPaneModel.h"

#include "api/SettingsEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"
#include "models/FiniteNumber.h"
#include "models/Format.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace parlane {

const QString ServerSettingsPaneModel::savedMessage = u"Réglages enregistrés"_s;

namespace {

// Null stands for a missing entry, and the two readers below turn it into nullopt, so valuesIn()
// needs no check of its own. The pointer leads into the settings passed in and is good only while
// they stay unchanged.
const JSONValue::Object* entryObject(const ServerSettings& settings, const QString& key) {
    const auto entry = settings.settings.constFind(key);
    return entry != settings.settings.constEnd() ? entry.value().objectRef() : nullptr;
}

std::optional<bool> boolIn(const JSONValue::Object* object, const QString& field) {
    if (object == nullptr) {
        return std::nullopt;
    }
    const auto found = object->constFind(field);
    return found != object->constEnd() ? found.value().boolValue() : std::nullopt;
}

// A number or a numeric text; a value that is not finite cannot be sent back, so it reads as absent.
std::optional<double> numberIn(const JSONValue::Object* object, const QString& field) {
    if (object == nullptr) {
        return std::nullopt;
    }
    const auto found = object->constFind(field);
    return found != object->constEnd() ? finiteOrAbsent(found.value().doubleValue()) : std::nullopt;
}

} // namespace

ServerSettingsPaneModel::ServerSettingsPaneModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services) {
    // Each settings change is passed on, whoever caused it, since integrations() reads the
    // catalogue directly. The editable values do not follow this signal, so the refresh after a
    // save leaves the fields alone.
    connect(&m_services.catalog, &CatalogStore::settingsChanged, this,
            &ServerSettingsPaneModel::integrationsChanged);
}

ServerSettingsPaneModel::Values ServerSettingsPaneModel::valuesIn(const ServerSettings& settings) {
    const Values defaults;
    const JSONValue::Object* memory = entryObject(settings, u"memory"_s);
    const JSONValue::Object* spending = entryObject(settings, u"spending"_s);
    // The order must match the fields of Values. Each field falls back by itself: a spending entry
    // with just a daily limit of 25 gives 25, 150 and 80.
    return {
        boolIn(memory, u"enabled"_s).value_or(defaults.memoryEnabled),
        boolIn(memory, u"autoExtract"_s).value_or(defaults.autoExtract),
        numberIn(spending, u"dailyLimitUsd"_s).value_or(defaults.daily),
        numberIn(spending, u"monthlyLimitUsd"_s).value_or(defaults.monthly),
        numberIn(spending, u"alertAtPercent"_s).value_or(defaults.alert),
    };
}

JSONValue::Object ServerSettingsPaneModel::memoryValue(const ServerSettings& settings, const Values& values) {
    const JSONValue::Object* stored = entryObject(settings, u"memory"_s);
    // Works on a copy, so the catalogue's settings stay as they are. A stored enabled true and x
    // 1, with both switches off, become enabled false, x 1 and autoExtract false.
    JSONValue::Object value = stored != nullptr ? *stored : JSONValue::Object();
    value.insert(u"enabled"_s, JSONValue(values.memoryEnabled));
    value.insert(u"autoExtract"_s, JSONValue(values.autoExtract));
    return value;
}

QString ServerSettingsPaneModel::spentText(const UsageReport::Spending& spending) {
    return Format::cost(spending.today, 2) + u" aujourd'hui · "_s + Format::cost(spending.month, 2) +
           u" ce mois-ci"_s;
}

const QMap<QString, bool>& ServerSettingsPaneModel::integrations() const {
    return m_services.catalog.settings().integrations;
}

void ServerSettingsPaneModel::load(Finished finished) {
    // Each load takes a new number. If load 2 starts before the answer to load 1, the first
    // callback holds 1 against 2, leaves the values alone and only reports that it finished.
    const quint64 generation = ++m_loadGeneration;
    m_services.catalog.refreshSettings(this, [this, generation, finished] {
        if (generation != m_loadGeneration) {
            if (finished) {
                finished();
            }
            return;
        }
        m_values = valuesIn(m_services.catalog.settings());
        emit valuesLoaded();
        fetchUsage(generation, finished);
    });
}

void ServerSettingsPaneModel::fetchUsage(quint64 generation, Finished finished) {
    SettingsEndpoints::usage(m_services.api, std::nullopt, std::nullopt, std::nullopt, std::nullopt, this,
                             [this, generation, finished](Result<UsageReport, APIError> report) {
                                 // Checked again, as a newer load may have started while the
                                 // report was under way.
                                 if (generation == m_loadGeneration) {
                                     std::optional<UsageReport::Spending> usage;
                                     if (report.ok()) {
                                         usage = report->spending;
                                     }
                                     // A failed report leaves usage empty here, which replaces an
                                     // earlier amount too.
                                     if (usage != m_usage) {
                                         m_usage = usage;
                                         emit usageChanged();
                                     }
                                     // Set once, after the first load that is still current, even
                                     // if its report failed, and not reset afterwards.
                                     if (!m_loaded) {
                                         m_loaded = true;
                                         emit loadedChanged();
                                     }
                                 }
                                 if (finished) {
                                     finished();
                                 }
                             });
}

void ServerSettingsPaneModel::setValues(const Values& values) {
    m_values = values;
}

void ServerSettingsPaneModel::save(Finished finished) {
    // The callbacks capture copies and pointers to the services, never this, because the model may
    // be gone before they run.
    const Values values = m_values;
    CatalogStore* catalog = &m_services.catalog;
    ToastCenter* toasts = &m_services.toasts;
    APIClient* api = &m_services.api;
    const auto fail = [toasts, finished](const APIError& error) {
        toasts->showError(Error{error.message});
        if (finished) {
            finished();
        }
    };
    // Bound to the store, not to the model: the save ends even when the tab goes.
    SettingsEndpoints::updateSetting(
        *api, u"memory"_s, memoryValue(catalog->settings(), values), catalog,
        [api, catalog, toasts, values, fail, finished](Result<void, APIError> memory) {
            if (!memory.ok()) {
                fail(memory.error());
                return;
            }
            // Zero or less is "no limit", written 0.
            SettingsEndpoints::updateSpendingLimits(
                *api, values.daily > 0 ? values.daily : 0, values.monthly > 0 ? values.monthly : 0,
                values.alert, catalog, [catalog, toasts, fail, finished](Result<void, APIError> spending) {
                    if (!spending.ok()) {
                        fail(spending.error());
                        return;
                    }
                    // Rereads the settings from which the next memoryValue() will start; the
                    // message and finished wait for it.
                    catalog->refreshSettings(catalog, [toasts, finished] {
                        toasts->show(savedMessage);
                        if (finished) {
                            finished();
                        }
                    });
                });
        });
}

} // namespace parlane
