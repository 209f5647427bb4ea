/*
 * Keeps two copies of the instructions, the one being edited and the one last known to be stored,
 * and derives the unsaved state by comparing them. A load refreshes the catalogue store, then
 * apply() spreads the parsed values over both copies. A save goes through save(), which sends one
 * key, refreshes the store and ends in saved() or failed(). Two counters of running saves drive
 * the busy state and shield the follow-up switch from loads.
 */
#include "settings/AssistantSettingsModel.h"

#include "api/SettingsEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"
#include "models/KeyedEncoder.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace parlane {

const QString AssistantSettingsModel::savedMessage = u"Réglage enregistré"_s;

AssistantSettingsModel::AssistantSettingsModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services) {}

AssistantSettingsModel::Stored AssistantSettingsModel::storedIn(const ServerSettings& settings) {
    Stored stored;
    // Returns null when the key is missing, its value is not an object, or the field is missing.
    // The pointer leads into `settings`, so it is valid only while that object lives unchanged.
    // Type checks follow at each use: {"instructions": {"text": 5}} leaves the text empty and the
    // switch off.
    const auto member = [&settings](const QString& key, const QString& field) -> const JSONValue* {
        const auto entry = settings.settings.constFind(key);
        if (entry == settings.settings.constEnd() || entry.value().objectRef() == nullptr) {
            return nullptr;
        }
        const JSONValue::Object& object = *entry.value().objectRef();
        const auto found = object.constFind(field);
        return found != object.constEnd() ? &found.value() : nullptr;
    };
    if (const JSONValue* followUps = member(u"assistant"_s, u"followUps"_s);
        followUps && followUps->boolRef()) {
        stored.followUps = *followUps->boolRef();
    }
    if (const JSONValue* text = member(u"instructions"_s, u"text"_s); text && text->stringRef()) {
        stored.text = *text->stringRef();
    }
    if (const JSONValue* enabled = member(u"instructions"_s, u"enabled"_s); enabled && enabled->boolRef()) {
        stored.enabled = *enabled->boolRef();
    }
    return stored;
}

// The follow-up switch is left out because each flip starts its own save.
bool AssistantSettingsModel::isDirty() const {
    return m_instructions != m_savedText || m_instructionsEnabled != m_savedEnabled;
}

void AssistantSettingsModel::load(Finished finished) {
    // Each load takes a new number, so an older answer can tell it has been overtaken. With loads
    // 1 and 2 running, the callback of load 1 finds the counter at 2 and skips apply(), yet still
    // calls its own `finished`.
    const quint64 generation = ++m_loadGeneration;
    m_services.catalog.refreshSettings(this, [this, generation, finished] {
        if (generation == m_loadGeneration) {
            apply(m_services.catalog.settings());
        }
        if (finished) {
            finished();
        }
    });
}

void AssistantSettingsModel::reloadIfClean(Finished finished) {
    // With unsaved edits no load starts, and `finished` runs at once, before this method returns.
    if (isDirty()) {
        if (finished) {
            finished();
        }
        return;
    }
    load(std::move(finished));
}

void AssistantSettingsModel::apply(const ServerSettings& settings) {
    const Stored stored = storedIn(settings);
    // This must be read before setSaved() below, which changes the values isDirty() compares with.
    // Before the first load nothing counts as an edit, so the loaded values go in.
    const bool keepEditor = m_loaded && isDirty();
    // While a follow-up save runs, the settings just read may predate the flip and would move the
    // switch back under the user's hand.
    if (m_followUpSaves == 0) {
        setFollowUpsShown(stored.followUps);
    }
    setSaved(stored.text, stored.enabled);
    if (!keepEditor) {
        setInstructions(stored.text);
        setInstructionsEnabled(stored.enabled);
    }
    // Emitted last and only once, so listeners that react to it already find the loaded values in
    // place.
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
}

void AssistantSettingsModel::setFollowUps(bool on, Finished finished) {
    setFollowUpsShown(on);
    // Only the follow-up field is filled in. The other two keep their defaults and are not sent,
    // because save() encodes just the fields of its key.
    Stored snapshot;
    snapshot.followUps = on;
    save(Key::assistant, snapshot, std::move(finished));
}

void AssistantSettingsModel::setInstructions(const QString& text) {
    if (text != m_instructions) {
        m_instructions = text;
        emit instructionsChanged();
    }
}

void AssistantSettingsModel::setInstructionsEnabled(bool enabled) {
    if (enabled != m_instructionsEnabled) {
        m_instructionsEnabled = enabled;
        emit instructionsEnabledChanged();
    }
}

void AssistantSettingsModel::revert() {
    setInstructions(m_savedText);
    setInstructionsEnabled(m_savedEnabled);
}

void AssistantSettingsModel::saveInstructions(Finished finished) {
    Stored snapshot;
    snapshot.text = m_instructions;
    snapshot.enabled = m_instructionsEnabled;
    save(Key::instructions, snapshot, std::move(finished));
}

void AssistantSettingsModel::save(Key key, Stored snapshot, Finished finished) {
    // Both counters go up before the request starts and come down in saved() or failed(), so the
    // model counts as saving until the refresh after the request has ended too.
    setSaves(m_saves + 1);
    if (key == Key::assistant) {
        ++m_followUpSaves;
    }
    const QString name = key == Key::assistant ? u"assistant"_s : u"instructions"_s;
    const JSONValue::Object value =
        key == Key::assistant
            ? KeyedEncoder().set(u"followUps"_s, snapshot.followUps).object()
            : KeyedEncoder().set(u"text"_s, snapshot.text).set(u"enabled"_s, snapshot.enabled).object();
    // The callbacks may run after the model is gone. The guarded pointer then reads null, and the
    // store and toasts are captured separately because m_services would have gone with the model.
    QPointer<AssistantSettingsModel> self(this);
    CatalogStore* catalog = &m_services.catalog;
    ToastCenter* toasts = &m_services.toasts;
    // Bound to the store, not to the model: the save ends even when the tab goes.
    SettingsEndpoints::updateSetting(
        m_services.api, name, value, catalog,
        [self, catalog, toasts, key, snapshot, finished](Result<void, APIError> result) {
            const bool ok = result.ok();
            if (!ok) {
                toasts->showError(Error{result.error().message});
            }
            // The refresh runs after a failure as well, so that failed() reads the store after a
            // fresh attempt to fetch what the server holds.
            catalog->refreshSettings(catalog, [self, toasts, key, snapshot, finished, ok] {
                if (self) {
                    if (ok) {
                        self->saved(key, snapshot);
                    } else {
                        self->failed(key);
                    }
                }
                if (ok) {
                    toasts->show(savedMessage);
                }
                if (finished) {
                    finished();
                }
            });
        });
}

// If "abc" was sent and the editor now holds "abcd", the saved text becomes "abc" and the model
// stays dirty.
void AssistantSettingsModel::saved(Key key, const Stored& snapshot) {
    if (key == Key::assistant) {
        --m_followUpSaves;
    } else {
        // What was sent is saved; what was typed since stays an edit.
        setSaved(snapshot.text, snapshot.enabled);
    }
    setSaves(m_saves - 1);
}

void AssistantSettingsModel::failed(Key key) {
    const Stored stored = storedIn(m_services.catalog.settings());
    if (key == Key::assistant) {
        --m_followUpSaves;
        // With two flips in flight, a first failure lowers the count from 2 to 1 and leaves the
        // switch alone. A failure that brings it to 0 puts the stored value back.
        if (m_followUpSaves == 0) {
            setFollowUpsShown(stored.followUps);
        }
    } else {
        // The editor keeps the owner's text, compared with what the server holds.
        setSaved(stored.text, stored.enabled);
    }
    setSaves(m_saves - 1);
}

void AssistantSettingsModel::setFollowUpsShown(bool on) {
    if (on != m_followUps) {
        m_followUps = on;
        emit followUpsChanged();
    }
}

void AssistantSettingsModel::setSaved(const QString& text, bool enabled) {
    if (text != m_savedText || enabled != m_savedEnabled) {
        m_savedText = text;
        m_savedEnabled = enabled;
        emit savedChanged();
    }
}

// Signals only when the count crosses zero: 0 to 1 and 1 to 0 emit, 1 to 2 does not.
void AssistantSettingsModel::setSaves(int saves) {
    const bool was = saving();
    m_saves = saves;
    if (saving() != was) {
        emit savingChanged();
    }
}

} // namespace parlane
