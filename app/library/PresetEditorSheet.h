#pragma once
// PresetEditorSheet: the window-modal sheet (580 × 640) in which the owner creates or edits a preset
// ("profil"): name and description; routing, model (manual routing only) and effort; temperature and
// output limit; tools; system prompt. Every control writes the sheet's own draft; hidden controls keep
// their values. The checks of the draft run at every change (the first broken one in a warning
// banner, the primary button disabled). Saving sends the converted preset, refreshes the catalogue
// store's presets, awaits the host's `onSaved`, toasts and closes; a failure toasts and leaves the
// sheet as it was. The request is bound to the catalogue store, so closing the sheet does not stop it.
//
// The temperature slider (0 to 2 by 0.05) writes the draft only when the owner moves it, so a stored
// value between two steps is kept until it is moved. The token field takes any integer (the banner
// says when it is out of bounds); its stepper keeps to 256–128,000 by 1,024.
#include "library/PresetDraft.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace parlane {

class APIClient;
class CatalogStore;
class EditorSheetBar;
class FigureLabel;
class ToastCenter;
class ValidationBanner;

class PresetEditorSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 580;
    static constexpr int sheetHeight = 640;
    static constexpr int sliderSteps = 40; // 0 to 2 by 0.05
    static constexpr qint64 stepperStep = 1024;

    struct Services {
        APIClient& api;
        CatalogStore& catalog;
        ToastCenter& toasts;
    };
    using OnSaved = std::function<void(std::function<void()> done)>;

    PresetEditorSheet(PresetDraft draft, Services services, OnSaved onSaved, QWidget* parent = nullptr);

    const PresetDraft& draft() const { return m_draft; }
    bool busy() const { return m_busy; }
    void save();

    // The footer of the tools section and of the system prompt.
    static QString toolsFooter(qsizetype count);
    static QString promptCount(const QString& systemPrompt);
    // The stepper's next value from `value`, up or down.
    static qint64 stepped(qint64 value, bool up);

    // The parts, for tests.
    QLabel* sectionHeader() const { return m_header; }
    QLabel* builtinNote() const { return m_builtinNote; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* descriptionField() const { return m_description; }
    QComboBox* routingPicker() const { return m_routing; }
    QComboBox* modelPicker() const { return m_model; }
    QComboBox* effortPicker() const { return m_effort; }
    QCheckBox* temperatureToggle() const { return m_useTemperature; }
    QSlider* temperatureSlider() const { return m_temperature; }
    FigureLabel* temperatureValue() const { return m_temperatureValue; }
    QCheckBox* tokensToggle() const { return m_useTokens; }
    QLineEdit* tokensField() const { return m_tokens; }
    QToolButton* stepUpButton() const { return m_stepUp; }
    QCheckBox* toolsToggle() const { return m_toolsEnabled; }
    QCheckBox* restrictToggle() const { return m_restrict; }
    QList<QCheckBox*> toolToggles() const { return m_toolToggles; }
    QLabel* toolsFooterLabel() const { return m_toolsFooter; }
    QPlainTextEdit* systemPromptEditor() const { return m_systemPrompt; }
    QLabel* systemPromptCount() const { return m_promptCount; }
    ValidationBanner* banner() const { return m_banner; }
    EditorSheetBar* bar() const { return m_bar; }

private:
    QWidget* buildForm();
    void buildIdentity(QVBoxLayout* form);
    void buildModel(QVBoxLayout* form);
    void buildGeneration(QVBoxLayout* form);
    void buildTools(QVBoxLayout* form);
    void buildSystemPrompt(QVBoxLayout* form);
    void rebuildModelOptions();
    void rebuildToolToggles();
    void refresh();
    void setBusy(bool busy);

    PresetDraft m_draft;
    Services m_services;
    OnSaved m_onSaved;
    bool m_busy = false;
    bool m_updating = false; // controls set from the draft, not by the owner

    QLabel* m_header = nullptr;
    QLabel* m_builtinNote = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QComboBox* m_routing = nullptr;
    QWidget* m_modelRow = nullptr;
    QComboBox* m_model = nullptr;
    QComboBox* m_effort = nullptr;
    QCheckBox* m_useTemperature = nullptr;
    QWidget* m_temperatureRow = nullptr;
    QSlider* m_temperature = nullptr;
    FigureLabel* m_temperatureValue = nullptr;
    QCheckBox* m_useTokens = nullptr;
    QWidget* m_tokensRow = nullptr;
    QLineEdit* m_tokens = nullptr;
    QToolButton* m_stepDown = nullptr;
    QToolButton* m_stepUp = nullptr;
    QCheckBox* m_toolsEnabled = nullptr;
    QCheckBox* m_restrict = nullptr;
    QWidget* m_toolList = nullptr;
    QVBoxLayout* m_toolColumn = nullptr;
    QList<QCheckBox*> m_toolToggles;
    QLabel* m_toolsFooter = nullptr;
    QPlainTextEdit* m_systemPrompt = nullptr;
    QLabel* m_promptCount = nullptr;
    ValidationBanner* m_banner = nullptr;
    EditorSheetBar* m_bar = nullptr;
};

} // namespace parlane
