/*
 * Loads and deletes the presets of one screen along a single chain: remove() leads into load(),
 * load() into refreshCatalog(), and `finished` is handed down to the end. m_generation decides
 * which of several overlapping loads may change the list.
 */
#include "library/PresetsModel.h"

#include "api/PresetEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlane {

PresetsModel::PresetsModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services) {}

// Sorts its own copy of the list. With A, B and C at sort orders 2, 1 and 1 the result is B, C, A.
QList<Preset> PresetsModel::displayOrder(QList<Preset> presets) {
    std::stable_sort(presets.begin(), presets.end(), [](const Preset& left, const Preset& right) {
        return left.sortOrder < right.sortOrder;
    });
    return presets;
}

void PresetsModel::load(Finished finished) {
    const quint64 generation = ++m_generation;
    PresetEndpoints::presets(m_services.api, this,
                             [this, generation, finished](Result<QList<Preset>, APIError> result) {
                                 // If loads 1 and 2 overlap and 2 has been started, the answer to
                                 // 1 changes nothing, shows no toast and emits no signal. It still
                                 // goes on to refreshCatalog(), so its `finished` is run too.
                                 if (generation == m_generation) {
                                     if (result.ok()) {
                                         m_list.applyLoaded(displayOrder(std::move(*result)));
                                     } else {
                                         m_list.applyFailure(m_services.catalog.presets());
                                         // Set after applyFailure(), since it depends on the items
                                         // which that call leaves in the list.
                                         m_list.failed = m_list.items.isEmpty();
                                         m_services.toasts.showError(Error{result.error().message});
                                     }
                                     emit presetsChanged();
                                 }
                                 refreshCatalog(finished);
                             });
}

void PresetsModel::refreshCatalog(const Finished& finished) {
    CatalogStore& catalog = m_services.catalog;
    catalog.refreshPresets(this, [this, finished] {
        // Tested only once the refresh has ended. Either branch runs `finished` a single time and
        // passes no word of success or failure.
        if (m_services.catalog.loaded()) {
            if (finished) {
                finished();
            }
            return;
        }
        m_services.catalog.load(this, [finished] {
            if (finished) {
                finished();
            }
        });
    });
}

void PresetsModel::remove(const Preset& preset, Finished finished) {
    ToastCenter* toasts = &m_services.toasts;
    QPointer<PresetsModel> self(this);
    // Bound to the store and not to this model, so the outcome is still announced when the screen
    // has closed. The QPointer then reads null, and `finished` is called directly because there is
    // no model left to reload.
    PresetEndpoints::deletePreset(m_services.api, preset.id, &m_services.catalog,
                                  [self, toasts, finished](Result<void, APIError> result) {
                                      if (result.ok()) {
                                          toasts->show(u"Profil supprimé"_s);
                                      } else {
                                          toasts->showError(Error{result.error().message});
                                      }
                                      if (self) {
                                          self->load(finished);
                                      } else if (finished) {
                                          finished();
                                      }
                                  });
}

} // namespace parlane
