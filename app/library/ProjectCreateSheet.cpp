/*
 * Collects a new project in a modal sheet and sends it to the server. Each field writes its value
 * into m_draft as the user edits, and updateBar() turns the draft and the busy flag into the state
 * of the submit bar. create() then runs a chain: request, catalogue refresh, the host's callback,
 * and a final step that reports success and closes the sheet. The sheet may be closed during that
 * chain, so the later steps use copies and a guarded pointer instead of members.
 */
#include "library/ProjectCreateSheet.h"

#include "api/ProjectEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/PlainText.h"
#include "design/SectionCaption.h"
#include "library/EditorSheetBar.h"
#include "library/GrowingTextEdit.h"
#include "library/ProjectColorPicker.h"
#include "library/ProjectTexts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace parlane {

ProjectCreateSheet::ProjectCreateSheet(ProjectServices services, OnCreated onCreated, QWidget* parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_onCreated(std::move(onCreated)) {
    setObjectName(QStringLiteral("project-create-sheet"));
    setWindowTitle(QStringLiteral("Nouveau projet"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(520, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The form is built while m_bar is still null. Its text handlers end in updateBar(), which
    // uses the bar, so buildForm() must not change a field's text after connecting it.
    column->addWidget(buildForm(), 1);
    m_bar = new EditorSheetBar(QStringLiteral("Créer"), this);
    m_bar->attachTo(this);
    connect(m_bar, &EditorSheetBar::submitRequested, this, &ProjectCreateSheet::create);
    column->addWidget(m_bar);
    // The catalogue can change while the sheet is open, so the model list is refilled each time.
    connect(&m_services.catalog, &CatalogStore::catalogChanged, this, &ProjectCreateSheet::fillModels);
    fillModels();
    // Shows the draft's starting colour; setColor() emits nothing, so the draft is not written
    // back.
    m_color->setColor(m_draft.color);
    // Sets the submit button from the untouched draft, before any edit has triggered a handler.
    updateBar();
    m_name->setFocus();
}

QWidget* ProjectCreateSheet::buildForm() {
    auto* form = new QWidget(this);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(6);

    auto* fields = new QWidget;
    auto* rows = new QFormLayout(fields);
    rows->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit(fields);
    m_name->setObjectName(QStringLiteral("project-name"));
    m_name->setAccessibleName(QStringLiteral("Nom"));
    FormControls::styleField(m_name);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.name = text;
        updateBar();
    });
    rows->addRow(QStringLiteral("Nom"), m_name);

    m_description = new GrowingTextEdit(1, 3, fields);
    m_description->setObjectName(QStringLiteral("project-description"));
    m_description->setAccessibleName(QStringLiteral("Description (facultative)"));
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        m_draft.description = m_description->toPlainText();
        updateBar();
    });
    rows->addRow(QStringLiteral("Description (facultative)"), m_description);

    m_model = new QComboBox(fields);
    m_model->setObjectName(QStringLiteral("project-model"));
    m_model->setAccessibleName(QStringLiteral("Modèle par défaut"));
    // activated fires only when the user chooses an entry. fillModels() clears the box and sets
    // its index from code, and with currentIndexChanged that would overwrite the draft's model.
    connect(m_model, &QComboBox::activated, this, [this](int index) {
        // An entry without an id carries a null QVariant, which becomes an absent default model in
        // the draft.
        const QVariant id = m_model->itemData(index);
        m_draft.defaultModel = id.isNull() ? std::nullopt : std::optional<QString>(id.toString());
    });
    rows->addRow(QStringLiteral("Modèle par défaut"), m_model);

    m_color = new ProjectColorPicker(fields);
    connect(m_color, &ProjectColorPicker::colorPicked, this,
            [this](const std::optional<QString>& color) { m_draft.color = color; });
    rows->addRow(QStringLiteral("Couleur"), m_color);

    column->addWidget(new SectionCaption(QStringLiteral("Nouveau projet"), form));
    column->addWidget(new CardFrame(fields, 12, form));
    column->addSpacing(12);

    m_instructions = new QPlainTextEdit;
    m_instructions->setObjectName(QStringLiteral("project-instructions"));
    m_instructions->setAccessibleName(QStringLiteral("Instructions du projet"));
    m_instructions->setMinimumHeight(100);
    m_instructions->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next control instead of inserting a tab character in the instructions.
    m_instructions->setTabChangesFocus(true);
    m_instructions->setFont(DesignTokens::font(FontRole::body));
    connect(m_instructions, &QPlainTextEdit::textChanged, this, [this] {
        m_draft.instructions = m_instructions->toPlainText();
        updateBar();
    });
    column->addWidget(new SectionCaption(QStringLiteral("Instructions (facultatives)"), form));
    column->addWidget(new CardFrame(m_instructions, 12, form), 1);
    auto* footer = new QLabel(form);
    PlainText::setLabelText(footer,
                            QStringLiteral("Ajoutées au prompt système de chaque conversation du projet."));
    footer->setFont(DesignTokens::font(FontRole::callout));
    footer->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(footer);
    return form;
}

// Rebuilds the list and takes the selection from the draft rather than from the box, whose index
// is lost by clear() and could mean another model in the new list. If the draft's model is now the
// third option, index 2 is selected.
void ProjectCreateSheet::fillModels() {
    const QList<ProjectTexts::ModelOption> options =
        ProjectTexts::modelOptions(m_services.catalog, std::nullopt);
    m_model->clear();
    int current = 0;
    for (int index = 0; index < options.size(); ++index) {
        const ProjectTexts::ModelOption& option = options.at(index);
        m_model->addItem(option.title, option.id ? QVariant(*option.id) : QVariant());
        if (option.id == m_draft.defaultModel) {
            current = index;
        }
    }
    m_model->setCurrentIndex(current);
}

void ProjectCreateSheet::create() {
    // Checked here as well as in the bar, so a second request to submit while one is running sends
    // nothing.
    if (!m_draft.canCreate() || m_busy) {
        return;
    }
    setBusy(true);
    // Bound to the action context: closing the sheet does not stop a creation already sent.
    QPointer<ProjectCreateSheet> self(this);
    // Copied out of the sheet because the callbacks may run after it has been deleted.
    const ProjectServices services = m_services;
    const OnCreated onCreated = m_onCreated;
    // When the host gives no action context, the sheet itself serves as the context of the request
    // and of the refresh.
    QObject* context = services.actionContext ? services.actionContext : this;
    ProjectEndpoints::createProject(services.api, m_draft.newProject(), context,
                                    [self, services, onCreated, context](Result<Project, APIError> answer) {
                                        if (!answer.ok()) {
                                            // Reporting is optional. The second argument tells an
                                            // error (true) from a success (false).
                                            if (services.report) {
                                                services.report(answer.error().message, true);
                                            }
                                            // After a failure the sheet stays open with its
                                            // entries and leaves the busy state, so the user can
                                            // submit again.
                                            if (self) {
                                                self->setBusy(false);
                                            }
                                            return;
                                        }
                                        // Copied because the answer ends with this callback, while
                                        // the refresh callback needs the project later.
                                        const Project created = *answer;
                                        // The refresh comes before the host is told, so that
                                        // onCreated runs once the catalogue's refresh has called
                                        // back.
                                        services.catalog.refreshProjects(
                                            context, [self, services, onCreated, created] {
                                                // Captures by value because the host receives this
                                                // function and may call it after create() has
                                                // returned. It reports the success even when the
                                                // sheet is already gone.
                                                const auto finish = [self, services] {
                                                    if (services.report) {
                                                        services.report(QStringLiteral("Projet créé"), false);
                                                    }
                                                    if (self) {
                                                        self->accept();
                                                        // accept() closes the sheet, but Qt defers the
                                                        // deletion to the event loop, so the object still
                                                        // exists for this call.
                                                        self->setBusy(false);
                                                    }
                                                };
                                                // With a host callback, the sheet stays busy and
                                                // open until the host calls finish; without one, it
                                                // finishes at once.
                                                onCreated ? onCreated(created, finish) : finish();
                                            });
                                    });
}

void ProjectCreateSheet::setBusy(bool busy) {
    m_busy = busy;
    updateBar();
}

// Pushes both states to the bar in one place. Call it after any change of m_busy or of a draft
// value that canCreate() may depend on.
void ProjectCreateSheet::updateBar() {
    m_bar->setBusy(m_busy);
    m_bar->setCanSubmit(m_draft.canCreate());
}

} // namespace parlane
