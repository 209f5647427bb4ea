/*
 * Declares a widget that edits a model it does not own: the build methods create the controls
 * once, and the show methods copy the model's state into them whenever it changes. The accessors
 * give out the form's own widgets.
 */
#pragma once
// The project editor's form under its header: "Projet" (name, description, default model, colour),
// "Instructions" with its live counter, "Notes", the validation banner, then the project's
// conversations and files. Every control writes straight into the detail's working copy.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace parlane {

class ActivityIndicator;
class CatalogStore;
class GrowingTextEdit;
class ProjectColorPicker;
class ProjectConversationList;
class ProjectDetailModel;
class ProjectFileList;
class ValidationBanner;

class ProjectDetailForm : public QWidget {
    Q_OBJECT

public:
    // The model and the catalog are held by reference and must outlive the form.
    ProjectDetailForm(ProjectDetailModel& model, CatalogStore& catalog, QWidget* parent = nullptr);

    // The pointers returned from here on are borrowed: the widgets belong to the form's widget
    // tree and go with it.
    QLineEdit* nameField() const { return m_name; }
    GrowingTextEdit* descriptionField() const { return m_description; }
    QComboBox* modelPicker() const { return m_model; }
    ProjectColorPicker* colorPicker() const { return m_color; }
    QPlainTextEdit* instructionsField() const { return m_instructions; }
    QLabel* instructionsFooter() const { return m_instructionsFooter; }
    QPlainTextEdit* notesField() const { return m_notes; }
    ValidationBanner* validationBanner() const { return m_banner; }
    ProjectConversationList* conversationList() const { return m_conversations; }
    QLabel* conversationsEmpty() const { return m_conversationsEmpty; }
    ProjectFileList* fileList() const { return m_files; }
    QLabel* filesEmpty() const { return m_filesEmpty; }
    QStackedWidget* conversationsState() const { return m_conversationsState; }
    QStackedWidget* filesState() const { return m_filesState; }

private:
    QWidget* buildProjectSection();
    QWidget* buildTextSections();
    QWidget* buildContentSections();
    // Writes the whole draft into the controls, then calls fillModels() for the picker.
    void showDraft();
    void fillModels();
    void showConversations();
    void showFiles();

    // The edited state; m_model below is the combo box that picks the default model.
    ProjectDetailModel& m_modelState;
    CatalogStore& m_catalog;
    QLineEdit* m_name = nullptr;
    GrowingTextEdit* m_description = nullptr;
    QComboBox* m_model = nullptr;
    ProjectColorPicker* m_color = nullptr;
    QPlainTextEdit* m_instructions = nullptr;
    QLabel* m_instructionsFooter = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    ValidationBanner* m_banner = nullptr;
    // Index 0 is the waiting page and index 1 the loaded one, as for m_filesState.
    QStackedWidget* m_conversationsState = nullptr;
    ProjectConversationList* m_conversations = nullptr;
    QLabel* m_conversationsEmpty = nullptr;
    QStackedWidget* m_filesState = nullptr;
    ProjectFileList* m_files = nullptr;
    QLabel* m_filesEmpty = nullptr;
};

} // namespace parlane
