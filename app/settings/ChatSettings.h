#pragma once
// ChatSettings: the "Conversation" tab. The local preferences that shape new conversations, the
// composer, message search and the audio features, each control bound to a property of Preferences
// (written at once, nothing sent to the server). The lists write only when the owner picks an entry
// (`activated`): a stored value the list does not offer (a model the catalogue no longer knows, a voice
// or language of another version) shows no entry and stays stored until the owner picks one. The
// models come from the catalogue store, whose load is started when the pane shows while signed in and
// not loaded yet. Main thread only.
#include "models/AIModel.h"
#include "settings/SettingsForm.h"

#include <QList>
#include <QString>

#include <optional>

class QComboBox;

namespace parlane {

class AppEnvironment;
class Preferences;
class SettingsSection;
class SwitchButton;

class ChatSettings : public SettingsForm {
    Q_OBJECT

public:
    // One entry of the "Modèle" list: its label and the id it stores (none: the server's default).
    struct ModelRow {
        QString label;
        std::optional<QString> id;
        bool operator==(const ModelRow&) const = default;
    };

    // The voices offered for read-aloud, stored as written, shown capitalised.
    static const QStringList& voices();

    explicit ChatSettings(AppEnvironment& environment, QWidget* parent = nullptr);

    // "Défaut du serveur", then one row per quick model ("<name> — <maker>", " · OpenRouter" after a
    // model reached through OpenRouter), then, when the stored model is known to the catalogue
    // (`stored`) but not among the quick ones, a last row for it without the OpenRouter mark.
    static QList<ModelRow> modelRows(const QList<AIModel>& quickModels, const std::optional<AIModel>& stored);

    QComboBox* sendKeyBox() const { return m_sendKey; }
    QComboBox* modelBox() const { return m_model; }
    QComboBox* routingBox() const { return m_routing; }
    QComboBox* effortBox() const { return m_effort; }
    QComboBox* voiceBox() const { return m_voice; }
    QComboBox* languageBox() const { return m_language; }
    SwitchButton* switchNamed(const QString& objectName) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWriting();
    void buildNewConversations();
    void buildComposer();
    void buildSearchAndAudio();
    SwitchButton* addSwitch(SettingsSection* section, const QString& label, const QString& objectName,
                            bool (Preferences::*read)() const, void (Preferences::*write)(bool),
                            void (Preferences::*changed)());
    void fillModels();
    void showPreferences();

    AppEnvironment& m_environment;
    QComboBox* m_sendKey = nullptr;
    QComboBox* m_model = nullptr;
    QComboBox* m_routing = nullptr;
    QComboBox* m_effort = nullptr;
    QComboBox* m_voice = nullptr;
    QComboBox* m_language = nullptr;
    QList<ModelRow> m_modelRows;
};

} // namespace parlane
