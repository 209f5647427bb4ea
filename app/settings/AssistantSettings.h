#pragma once
// AssistantSettings: the settings window's "Assistant" tab over an AssistantSettingsModel. The
// follow-up switch (saved as it flips) and the standing instructions: their switch, a 13 px plain-text
// editor with the count of its characters (grapheme clusters), "Rétablir" and "Enregistrer". Loads
// each time it is shown and when live sync says the server settings changed (unless the editor holds
// unsaved edits); sends nothing while the session is not signed in. Controls stay disabled until the
// first load. Main thread only.
#include "settings/SettingsForm.h"

class QPlainTextEdit;
class QPushButton;

namespace parlane {

class ActivityIndicator;
class AppEnvironment;
class AssistantSettingsModel;
class FigureLabel;
class SwitchButton;

class AssistantSettings : public SettingsForm {
    Q_OBJECT

public:
    static constexpr int editorMinHeight = 190;

    // The environment must outlive the tab.
    explicit AssistantSettings(AppEnvironment& environment, QWidget* parent = nullptr);

    AssistantSettingsModel& model() const { return *m_model; }
    SwitchButton* followUpsSwitch() const { return m_followUps; }
    SwitchButton* instructionsSwitch() const { return m_enabled; }
    QPlainTextEdit* editor() const { return m_editor; }
    FigureLabel* countLabel() const { return m_count; }
    ActivityIndicator* progress() const { return m_progress; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }

    // "<n> caractères", n the count of user-perceived characters.
    static QString countText(const QString& instructions);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool signedIn() const;
    void buildFollowUps();
    void buildInstructions();
    QWidget* buildActions();
    void styleEditor();
    void showInstructions();
    void showState();

    AppEnvironment& m_environment;
    AssistantSettingsModel* m_model;
    SwitchButton* m_followUps = nullptr;
    SwitchButton* m_enabled = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    FigureLabel* m_count = nullptr;
    ActivityIndicator* m_progress = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace parlane
