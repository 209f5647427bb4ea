#pragma once
// AssistantSettingsModel: the "Assistant" tab's state and saves. Two server settings shape the
// assistant's answers: "assistant" {"followUps"} (the follow-up suggestions, saved the moment the
// switch flips) and "instructions" {"text", "enabled"} (the owner's standing instructions, edited here
// and saved on request, or set back to what the server holds). Main thread only.
//
// Loads read the server settings through the catalogue store (a failed refresh keeps what the store
// had) with fixed defaults for missing or mistyped entries; the newest load applies. A load replaces
// the editor's text and switch only while they hold no unsaved edit: an edited editor keeps the
// owner's text and is compared with the stored values it brings.
//
// A save of the instructions sends what the editor holds at that moment and marks that snapshot as
// saved once the server took it: text typed meanwhile stays unsaved. A failed save is reported, then
// only the failed key's field returns to what the server holds (the follow-up switch), or, for the
// instructions, only the stored values are refreshed: the editor keeps its text, still unsaved.
// Saves run to their end when the tab goes (bound to the catalogue store) and report through the
// toasts.
#include "models/ServerSettings.h"

#include <QObject>
#include <QString>

#include <functional>

namespace parlane {

class APIClient;
class CatalogStore;
class ToastCenter;

class AssistantSettingsModel : public QObject {
    Q_OBJECT

public:
    // Each must outlive the model.
    struct Services {
        APIClient& api;
        CatalogStore& catalog;
        ToastCenter& toasts;
    };

    // The values a settings answer holds, with the defaults for what it lacks.
    struct Stored {
        bool followUps = true;
        QString text;
        bool enabled = false;
        bool operator==(const Stored&) const = default;
    };
    static Stored storedIn(const ServerSettings& settings);

    static const QString savedMessage;

    using Finished = std::function<void()>;

    explicit AssistantSettingsModel(Services services, QObject* parent = nullptr);

    // ---- state ----
    bool followUps() const { return m_followUps; }
    const QString& instructions() const { return m_instructions; }
    bool instructionsEnabled() const { return m_instructionsEnabled; }
    // A load has ended.
    bool loaded() const { return m_loaded; }
    // A save is running.
    bool saving() const { return m_saves > 0; }
    const QString& savedText() const { return m_savedText; }
    bool savedEnabled() const { return m_savedEnabled; }
    // The editor or its switch differs from what was last loaded or saved.
    bool isDirty() const;

    // ---- operations ----
    // Refreshes the server settings, then applies them. `finished` runs once this load is over.
    void load(Finished finished = {});
    // load(), unless the editor holds unsaved edits (the live sync's reload).
    void reloadIfClean(Finished finished = {});
    // The owner flips the follow-up switch: shown at once, then saved.
    void setFollowUps(bool on, Finished finished = {});
    // The owner edits the instructions or their switch (nothing is sent).
    void setInstructions(const QString& text);
    void setInstructionsEnabled(bool enabled);
    // "Rétablir": the editor and its switch back to what was last loaded or saved (nothing is sent).
    void revert();
    // "Enregistrer": saves the editor's text and switch as they stand.
    void saveInstructions(Finished finished = {});

signals:
    void followUpsChanged();
    void instructionsChanged();
    void instructionsEnabledChanged();
    void loadedChanged();
    void savingChanged();
    // The stored text or switch changed (and with them isDirty()).
    void savedChanged();

private:
    enum class Key { assistant, instructions };
    void apply(const ServerSettings& settings);
    void save(Key key, Stored snapshot, Finished finished);
    // After a save: the outcome applied while the model lives.
    void saved(Key key, const Stored& snapshot);
    void failed(Key key);
    void setFollowUpsShown(bool on);
    void setSaved(const QString& text, bool enabled);
    void setSaves(int saves);

    Services m_services;
    bool m_followUps = true;
    QString m_instructions;
    bool m_instructionsEnabled = false;
    bool m_loaded = false;
    QString m_savedText;
    bool m_savedEnabled = false;
    int m_saves = 0;
    int m_followUpSaves = 0; // a load leaves the switch alone while its own save runs
    quint64 m_loadGeneration = 0;
};

} // namespace parlane
