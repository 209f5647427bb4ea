/*
 * Lays out the project's fields and content lists as titled cards, and keeps them in step with a
 * ProjectDetailModel in both directions. An edit calls a setter of the model; when the model emits
 * draftChanged, showDraft() writes the draft back into the controls, touching a text only where it
 * differs. That comparison is what lets the round trip end and keeps the cursor in place while the
 * owner types. Conversations and files go one way, from the model into stacks that show a waiting
 * page until the data is there. The catalog's changes refill the model picker separately.
 */
#include "library/ProjectDetailForm.h"

#include "catalog/CatalogStore.h"
#include "design/ActivityIndicator.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/PlainText.h"
#include "design/SectionCaption.h"
#include "library/EditorText.h"
#include "library/GrowingTextEdit.h"
#include "library/ProjectColorPicker.h"
#include "library/ProjectConversationList.h"
#include "library/ProjectDetailModel.h"
#include "library/ProjectFileList.h"
#include "library/ProjectTexts.h"
#include "library/ValidationBanner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int kSectionGap = 18;

// The text may be empty, as for the instructions counter, which showDraft() fills later. Callers
// pass a null parent when projectDetailFormSection() is to adopt the label.
QLabel* footnote(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    PlainText::setLabelText(label, text);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(FontRole::callout));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A header, the grouped content on a card, and an optional footer.
QWidget* projectDetailFormSection(const QString& title, QWidget* content, QLabel* footer, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new SectionCaption(title, box));
    column->addWidget(new CardFrame(content, 12, box));
    // The footer arrives without a parent and is adopted here; a null footer leaves the section
    // with its caption and card alone.
    if (footer) {
        footer->setParent(box);
        column->addWidget(footer);
    }
    return box;
}

// A multi-line editor at least `minHeight` high; longer texts scroll inside it past twice that.
QPlainTextEdit* editor(const QString& accessibleName, int minHeight, QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setAccessibleName(accessibleName);
    edit->setMinimumHeight(minHeight);
    edit->setMaximumHeight(2 * minHeight);
    edit->setFont(DesignTokens::font(FontRole::body));
    edit->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field instead of inserting a tab character, so the form can be
    // crossed with the keyboard.
    edit->setTabChangesFocus(true);
    return edit;
}

// A small progress indicator, or the empty text, or the rows.
QStackedWidget* listState(QWidget* rows, QLabel* empty, QWidget* parent) {
    auto* stack = new QStackedWidget(parent);
    auto* waiting = new QWidget(stack);
    auto* waitingRow = new QVBoxLayout(waiting);
    waitingRow->setContentsMargins(0, 4, 0, 4);
    waitingRow->addWidget(new ActivityIndicator(14, waiting), 0, Qt::AlignLeft);
    auto* filled = new QWidget(stack);
    auto* filledColumn = new QVBoxLayout(filled);
    filledColumn->setContentsMargins(0, 0, 0, 0);
    filledColumn->setSpacing(4);
    empty->setParent(filled);
    filledColumn->addWidget(empty);
    rows->setParent(filled);
    filledColumn->addWidget(rows);
    stack->addWidget(waiting);
    stack->addWidget(filled);
    // The stack takes the height of the page shown, not of the tallest.
    QObject::connect(stack, &QStackedWidget::currentChanged, stack, [stack](int index) {
        for (int page = 0; page < stack->count(); ++page) {
            // A stacked layout leaves a page with an Ignored policy out of its size hint, so only
            // the current page counts. Without this, a long list would keep its height reserved
            // behind the waiting page.
            stack->widget(page)->setSizePolicy(QSizePolicy::Preferred,
                                               page == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        }
        stack->adjustSize();
    });
    // Page 0 became current when it was added, before the connection existed, so the signal is
    // sent by hand to set the first policies.
    emit stack->currentChanged(0);
    return stack;
}

} // namespace

// Both references are kept, so the model and the catalog must outlive the form. The sections are
// built before any signal is connected, because the show methods use controls from all of them
// without a null check.
ProjectDetailForm::ProjectDetailForm(ProjectDetailModel& model, CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_modelState(model)
    , m_catalog(catalog) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(kSectionGap);
    column->addWidget(buildProjectSection());
    column->addWidget(buildTextSections());
    m_banner = new ValidationBanner(this);
    column->addWidget(m_banner);
    column->addWidget(buildContentSections());
    column->addStretch(1);

    connect(&model, &ProjectDetailModel::draftChanged, this, &ProjectDetailForm::showDraft);
    connect(&model, &ProjectDetailModel::conversationsChanged, this, &ProjectDetailForm::showConversations);
    connect(&model, &ProjectDetailModel::filesChanged, this, &ProjectDetailForm::showFiles);
    connect(&catalog, &CatalogStore::catalogChanged, this, &ProjectDetailForm::fillModels);
    // The signals tell only of later changes, so the state the model already holds is shown once
    // here.
    showDraft();
    showConversations();
    showFiles();
}

QWidget* ProjectDetailForm::buildProjectSection() {
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_name = new QLineEdit(content);
    m_name->setObjectName(QStringLiteral("project-name"));
    m_name->setAccessibleName(QStringLiteral("Nom"));
    FormControls::styleField(m_name);
    // textEdited is sent for the owner's typing and not for setText(), so showing a draft does not
    // write the name back to the model.
    connect(m_name, &QLineEdit::textEdited, &m_modelState, &ProjectDetailModel::setName);
    form->addRow(QStringLiteral("Nom"), m_name);

    m_description = new GrowingTextEdit(1, 4, content);
    m_description->setObjectName(QStringLiteral("project-description"));
    m_description->setAccessibleName(QStringLiteral("Description"));
    // QPlainTextEdit has no signal for typing alone: textChanged also comes when showDraft() sets
    // the text. The setter then receives the text that the draft has just supplied. The
    // instructions and the notes work the same way.
    connect(m_description, &QPlainTextEdit::textChanged, this,
            [this] { m_modelState.setDescription(m_description->toPlainText()); });
    form->addRow(QStringLiteral("Description"), m_description);

    m_model = new QComboBox(content);
    m_model->setObjectName(QStringLiteral("project-model"));
    m_model->setAccessibleName(QStringLiteral("Modèle par défaut"));
    // Written only when the owner picks: filling the list never changes the project's model.
    connect(m_model, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_model->itemData(index);
        // An entry without data stands for no default model and is stored as nullopt, not as an
        // empty string. fillModels() writes the entries by the same convention.
        m_modelState.setDefaultModel(id.isNull() ? std::nullopt : std::optional<QString>(id.toString()));
    });
    form->addRow(QStringLiteral("Modèle par défaut"), m_model);

    m_color = new ProjectColorPicker(content);
    connect(m_color, &ProjectColorPicker::colorPicked, &m_modelState, &ProjectDetailModel::setColor);
    form->addRow(QStringLiteral("Couleur"), m_color);
    return projectDetailFormSection(QStringLiteral("Projet"), content, nullptr, this);
}

QWidget* ProjectDetailForm::buildTextSections() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionGap);

    // Built without a parent, like its footer, and placed on a card by projectDetailFormSection().
    m_instructions = editor(QStringLiteral("Instructions du projet"), 110, nullptr);
    m_instructions->setObjectName(QStringLiteral("project-instructions"));
    connect(m_instructions, &QPlainTextEdit::textChanged, this,
            [this] { m_modelState.setInstructions(m_instructions->toPlainText()); });
    // Kept in a member, unlike the fixed footer of the notes, because showDraft() rewrites its
    // count at each draft change.
    m_instructionsFooter = footnote(QString(), nullptr);
    m_instructionsFooter->setObjectName(QStringLiteral("project-instructions-count"));
    column->addWidget(
        projectDetailFormSection(QStringLiteral("Instructions"), m_instructions, m_instructionsFooter, box));

    m_notes = editor(QStringLiteral("Notes du projet"), 80, nullptr);
    m_notes->setObjectName(QStringLiteral("project-notes"));
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_modelState.setNotes(m_notes->toPlainText()); });
    column->addWidget(projectDetailFormSection(
        QStringLiteral("Notes"), m_notes,
        footnote(QStringLiteral("Notes personnelles : elles ne sont pas envoyées aux modèles."), nullptr),
        box));
    return box;
}

QWidget* ProjectDetailForm::buildContentSections() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionGap);

    m_conversations = new ProjectConversationList;
    m_conversationsEmpty = footnote(QStringLiteral("Aucune conversation dans ce projet."), nullptr);
    // The rows and the empty text have no parent yet; listState() moves both onto its filled page.
    m_conversationsState = listState(m_conversations, m_conversationsEmpty, nullptr);
    connect(m_conversations, &ProjectConversationList::conversationActivated, &m_modelState,
            &ProjectDetailModel::openConversation);
    column->addWidget(
        projectDetailFormSection(QStringLiteral("Conversations"), m_conversationsState, nullptr, box));

    m_files = new ProjectFileList;
    m_filesEmpty = footnote(QStringLiteral("Aucun fichier dans ce projet."), nullptr);
    m_filesState = listState(m_files, m_filesEmpty, nullptr);
    column->addWidget(projectDetailFormSection(
        QStringLiteral("Fichiers"), m_filesState,
        footnote(QStringLiteral("Les fichiers du projet se gèrent dans la section Fichiers."), nullptr),
        box));
    return box;
}

void ProjectDetailForm::showDraft() {
    const ProjectDraft& draft = m_modelState.draft();
    // Runs after each edit as well, since the edit changes the draft. Setting an identical text
    // would still move the cursor to the end, so a letter typed in the middle of the name would
    // throw the cursor away from it.
    if (m_name->text() != draft.name) {
        m_name->setText(draft.name);
    }
    m_description->setTextIfDifferent(draft.description);
    // setPlainText() also clears the undo history and puts the cursor at the start, so it is kept
    // for texts that really come from elsewhere.
    if (m_instructions->toPlainText() != draft.instructions) {
        m_instructions->setPlainText(draft.instructions);
    }
    if (m_notes->toPlainText() != draft.notes) {
        m_notes->setPlainText(draft.notes);
    }
    m_color->setColor(draft.color);
    fillModels();
    // Counts the draft's text, not the widget's. With 120 characters the footer ends in "120 / "
    // followed by the limit; nothing here cuts a text that goes past it.
    m_instructionsFooter->setText(
        QStringLiteral("Ajoutées au prompt système de chaque conversation du projet. ") +
        QString::number(EditorText::characterCount(draft.instructions)) + QStringLiteral(" / ") +
        QString::number(ProjectDraft::instructionsLimit));
    // Passed on at each draft change, so the banner follows the validation while the owner types.
    m_banner->setMessage(m_modelState.validationError());
}

// Runs at each draft change and each catalog change. It reads the entries back from the combo box,
// compares them with the wanted ones and rebuilds only on a difference, so that typing in another
// field does not empty the list.
void ProjectDetailForm::fillModels() {
    const std::optional<QString> current = m_modelState.draft().defaultModel;
    const QList<ProjectTexts::ModelOption> options = ProjectTexts::modelOptions(m_catalog, current);
    QList<ProjectTexts::ModelOption> shown;
    for (int index = 0; index < m_model->count(); ++index) {
        const QVariant id = m_model->itemData(index);
        shown.append(
            {m_model->itemText(index), id.isNull() ? std::nullopt : std::optional<QString>(id.toString())});
    }
    // The titles are compared along with the ids, so a renamed model also causes a rebuild.
    if (shown != options) {
        m_model->clear();
        for (const ProjectTexts::ModelOption& option : options) {
            m_model->addItem(option.title, option.id ? QVariant(*option.id) : QVariant());
        }
    }
    // Needed even when the list is unchanged, as the draft's model may have moved, and after a
    // rebuild, since adding to an empty combo box selects its first entry. The absent id matches
    // the entry without data. If no entry matches, the selection stays as it is.
    for (int index = 0; index < options.size(); ++index) {
        if (options.at(index).id == current) {
            m_model->setCurrentIndex(index);
            break;
        }
    }
}

void ProjectDetailForm::showConversations() {
    const auto& conversations = m_modelState.conversations();
    // Three cases: no value yet shows the waiting page, an empty list shows the empty text, and a
    // filled list shows its rows.
    if (conversations) {
        m_conversations->setConversations(*conversations, QDateTime::currentDateTimeUtc());
        m_conversationsEmpty->setVisible(conversations->isEmpty());
    }
    // Switched last, so that the size adjustment made on a page change measures the rows already
    // in place.
    m_conversationsState->setCurrentIndex(conversations ? 1 : 0);
}

void ProjectDetailForm::showFiles() {
    const auto& files = m_modelState.files();
    if (files) {
        m_files->setFiles(*files);
        m_filesEmpty->setVisible(files->isEmpty());
    }
    // As for the conversations, an empty list counts as loaded and goes to page 1; only a missing
    // value goes to page 0.
    m_filesState->setCurrentIndex(files ? 1 : 0);
}

} // namespace parlane
