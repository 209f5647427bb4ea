#pragma once
// The new-project sheet: name, description, default model, colour (blue at first) and instructions,
// then "Annuler" and "Créer". A creation runs on after the sheet closes: it still refreshes the
// catalogue, tells the host and shows "Projet créé".
#include "library/ProjectCreateDraft.h"
#include "library/ProjectServices.h"
#include "models/Project.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace parlane {

class EditorSheetBar;
class GrowingTextEdit;
class ProjectColorPicker;

class ProjectCreateSheet : public QDialog {
    Q_OBJECT

public:
    using OnCreated = std::function<void(const Project& created, std::function<void()> finished)>;

    ProjectCreateSheet(ProjectServices services, OnCreated onCreated, QWidget* parent = nullptr);

    const ProjectCreateDraft& draft() const { return m_draft; }
    bool busy() const { return m_busy; }

    QLineEdit* nameField() const { return m_name; }
    GrowingTextEdit* descriptionField() const { return m_description; }
    QComboBox* modelPicker() const { return m_model; }
    ProjectColorPicker* colorPicker() const { return m_color; }
    QPlainTextEdit* instructionsField() const { return m_instructions; }
    EditorSheetBar* bar() const { return m_bar; }

private:
    QWidget* buildForm();
    void fillModels();
    void create();
    void setBusy(bool busy);
    void updateBar();

    ProjectServices m_services;
    OnCreated m_onCreated;
    ProjectCreateDraft m_draft;
    bool m_busy = false;
    QLineEdit* m_name = nullptr;
    GrowingTextEdit* m_description = nullptr;
    QComboBox* m_model = nullptr;
    ProjectColorPicker* m_color = nullptr;
    QPlainTextEdit* m_instructions = nullptr;
    EditorSheetBar* m_bar = nullptr;
};

} // namespace parlane
