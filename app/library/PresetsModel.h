#pragma once
// PresetsModel: the state of one presets screen: the presets as last loaded, in their order (by
// `sortOrder`, the server's order kept between equals), and their deletion. Main thread only; each
// screen owns one.
//
// Loading: every load numbers its request and only the newest applies its answer. A failed load keeps
// the list shown; with nothing shown it falls back to the catalogue store's presets (as the store
// holds them), and `failed` is true only when that too is empty. Each load then refreshes the store's
// presets and, when the store has not loaded yet, loads it, so the cards can name their models.
// A deletion reloads whatever the server answered; the list changes only through that load.
#include "library/LibraryList.h"
#include "models/Preset.h"

#include <QList>
#include <QObject>

#include <functional>

namespace parlane {

class APIClient;
class CatalogStore;
class ToastCenter;

class PresetsModel final : public QObject {
    Q_OBJECT

public:
    struct Services {
        APIClient& api;
        CatalogStore& catalog;
        ToastCenter& toasts;
    };
    using Finished = std::function<void()>;

    PresetsModel(Services services, QObject* parent = nullptr);

    const LibraryList<Preset>& list() const { return m_list; }
    const QList<Preset>& presets() const { return m_list.items; }

    // The presets ordered by `sortOrder`, equals kept in the order given.
    static QList<Preset> displayOrder(QList<Preset> presets);

    // `finished` runs once the load and the store's refresh after it have ended.
    void load(Finished finished = {});
    void remove(const Preset& preset, Finished finished = {});

signals:
    void presetsChanged();

private:
    void refreshCatalog(const Finished& finished);

    Services m_services;
    LibraryList<Preset> m_list;
    quint64 m_generation = 0;
};

} // namespace parlane
