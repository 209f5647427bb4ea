// The controls of the preset editor, section by section, each wired to the draft.
#include "library/PresetEditorSheet.h"

#include "catalog/CatalogStore.h"
#include "chat/ComposerCommand.h"
#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/FormControls.h"
#include "design/PlainText.h"
#include "library/EditorFormLabels.h"
#include "library/ValidationBanner.h"
#include "models/Provider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// A row with a label on the left and the control(s) on the right.
QWidget* labelledRow(const QString& title, const QList<QWidget*>& controls, QWidget* parent) {
    // The layout makes the controls children of this row, so refresh() can hide label and controls
    // together by hiding the row. The stretch between them takes the spare width and pushes the
    // controls to the right.
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* label = new QLabel(title, row);
    label->setTextFormat(Qt::PlainText);
    line->addWidget(label);
    line->addStretch(1);
    for (QWidget* control : controls) {
        line->addWidget(control);
    }
    return row;
}

} // namespace

// Builds the sections from top to bottom. The column is installed on `form` before the builders
// run, because they take form->parentWidget() as the parent of their controls. They also set
// starting values before connecting signals: refresh() touches controls of later sections, the
// banner and the bar, which are still null at this point.
QWidget* PresetEditorSheet::buildForm() {
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);
    buildIdentity(column);
    buildModel(column);
    buildGeneration(column);
    buildTools(column);
    buildSystemPrompt(column);
    m_banner = new ValidationBanner(form);
    column->addWidget(m_banner);
    column->addStretch(1);
    // `form` was made without a parent; the scroll area takes ownership here, once the layout and
    // its contents are in place.
    scroller->setWidget(form);
    return scroller;
}

// Fills the name and description from the draft, then keeps the draft in step with each change.
// refresh() does not write to these two fields, so their slots can call it without checking
// m_updating.
void PresetEditorSheet::buildIdentity(QVBoxLayout* form) {
    QWidget* parent = form->parentWidget();
    m_header =
        EditorFormLabels::section(m_draft.isNew() ? u"Nouveau profil"_s : u"Modifier le profil"_s, parent);
    form->addWidget(m_header);
    m_name = new QLineEdit(m_draft.name, parent);
    m_name->setObjectName(u"preset-name-field"_s);
    FormControls::styleField(m_name);
    form->addWidget(FormControls::fieldLabel(u"Nom"_s, m_name, parent));
    form->addWidget(m_name);
    m_description = new QLineEdit(m_draft.description, parent);
    FormControls::styleField(m_description);
    form->addWidget(FormControls::fieldLabel(u"Description (facultative)"_s, m_description, parent));
    form->addWidget(m_description);
    // For a new preset, or one that is not built in, m_builtinNote stays null, and so does what
    // builtinNote() returns.
    if (m_draft.original && m_draft.original->builtin) {
        m_builtinNote = EditorFormLabels::caption(
            u"Profil intégré : modifiable, mais il ne peut pas être supprimé."_s, parent);
        form->addWidget(m_builtinNote);
    }
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.name = text;
        refresh();
    });
    connect(m_description, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.description = text;
        refresh();
    });
}

// Each combo box entry carries its value as item data. The slots read that data instead of the
// index or the text, so the order and the wording of the entries can change without touching the
// draft's values.
void PresetEditorSheet::buildModel(QVBoxLayout* form) {
    QWidget* parent = form->parentWidget();
    form->addSpacing(6);
    form->addWidget(EditorFormLabels::section(u"Modèle"_s, parent));
    m_routing = new QComboBox(parent);
    for (const RoutingMode mode : allRoutingModes()) {
        m_routing->addItem(label(mode), int(mode));
    }
    m_routing->setCurrentIndex(m_routing->findData(int(m_draft.routingMode)));
    form->addWidget(labelledRow(u"Routage"_s, {m_routing}, parent));
    m_model = new QComboBox(parent);
    m_model->setMinimumWidth(260);
    m_modelRow = labelledRow(u"Modèle"_s, {m_model}, parent);
    form->addWidget(m_modelRow);
    m_effort = new QComboBox(parent);
    m_effort->addItem(u"Par défaut"_s, QString());
    for (const Effort effort : allEfforts()) {
        m_effort->addItem(label(effort), rawValue(effort));
    }
    // A draft without an effort selects entry 0, "Par défaut"; otherwise the entry is found by its
    // raw value, the same form in which the loop above stored it.
    m_effort->setCurrentIndex(m_draft.effort ? m_effort->findData(rawValue(*m_draft.effort)) : 0);
    form->addWidget(labelledRow(u"Effort de raisonnement"_s, {m_effort}, parent));
    // Runs before the connections below, so filling the list the first time cannot reach the slot.
    rebuildModelOptions();

    connect(m_routing, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating) {
            m_draft.routingMode = RoutingMode(m_routing->currentData().toInt());
            refresh();
        }
    });
    connect(m_model, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updating) {
            return;
        }
        // The id is read before rebuildModelOptions() clears the combo box. An empty id, as
        // carried by "Modèle habituel", becomes nullopt in the draft.
        const QString id = m_model->currentData().toString();
        m_draft.modelId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        // Refilling drops the "indisponible" entry once the owner has picked another model, since
        // that entry is added only for the model the draft currently holds.
        rebuildModelOptions();
        refresh();
    });
    connect(m_effort, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating) {
            m_draft.effort = effortFromRawValue(m_effort->currentData().toString());
            refresh();
        }
    });
    // The store's models can change while the sheet is open. With `this` as receiver, the
    // connection ends with the sheet.
    connect(&m_services.catalog, &CatalogStore::catalogChanged, this,
            &PresetEditorSheet::rebuildModelOptions);
}

// Refills the model list from the store and selects the draft's model again. The guard is
// essential: clear() and addItem() move the current index and emit currentIndexChanged, and an
// unguarded slot would take the first entry's empty id and erase m_draft.modelId, which `chosen`
// refers to throughout this method.
void PresetEditorSheet::rebuildModelOptions() {
    const bool was = std::exchange(m_updating, true);
    m_model->clear();
    m_model->addItem(u"Modèle habituel"_s, QString());
    const QList<AIModel>& models = m_services.catalog.selectableModels();
    const std::optional<QString>& chosen = m_draft.modelId;
    const bool listed = chosen && std::any_of(models.cbegin(), models.cend(),
                                              [&](const AIModel& model) { return model.id == *chosen; });
    // A chosen model that is no longer selectable still gets an entry, so the draft's choice stays
    // visible and is not silently replaced. With "x" chosen and "a" and "b" selectable, the list
    // reads: the usual model, x as unavailable, a, b.
    if (chosen && !listed) {
        m_model->addItem(m_services.catalog.displayName(chosen) + u" — indisponible"_s, *chosen);
    }
    for (const AIModel& model : models) {
        m_model->addItem(model.displayName + u" — "_s + Provider::displayName(model.provider), model.id);
    }
    // findData() returns -1 when nothing matches; max() turns that into the first entry rather
    // than an empty selection.
    m_model->setCurrentIndex(chosen ? std::max(0, m_model->findData(*chosen)) : 0);
    m_updating = was;
}

// Builds the two optional settings, each a checkbox above the row it shows or hides. The checkbox
// writes only its own flag, so a temperature or token limit set earlier is back when the box is
// ticked again.
void PresetEditorSheet::buildGeneration(QVBoxLayout* form) {
    QWidget* parent = form->parentWidget();
    form->addSpacing(6);
    form->addWidget(EditorFormLabels::section(u"Génération"_s, parent));
    m_useTemperature = new QCheckBox(u"Fixer la température"_s, parent);
    m_useTemperature->setChecked(m_draft.useTemperature);
    form->addWidget(m_useTemperature);
    m_temperature = new QSlider(Qt::Horizontal, parent);
    m_temperature->setRange(0, sliderSteps);
    m_temperature->setSingleStep(1);
    // A page step moves two slider steps, that is 0.1 of temperature.
    m_temperature->setPageStep(2);
    m_temperature->setFixedWidth(220);
    // Rounds to the nearest step instead of truncating: 0.7 / 0.05 comes out just under 14 in
    // floating point, and a plain cast would place the slider at 13, or 0.65. A stored 0.72 gives
    // 14.4 and shows at step 14, while the draft keeps 0.72 because the slot is not connected yet.
    m_temperature->setValue(int(std::lround(m_draft.temperature / 0.05)));
    m_temperatureValue = new FigureLabel(DesignTokens::font(FontRole::body), ColorRole::text, parent);
    m_temperatureValue->setAlignment(Qt::AlignRight);
    m_temperatureValue->setFixedWidth(44);
    m_temperatureRow = labelledRow(u"Température"_s, {m_temperature, m_temperatureValue}, parent);
    form->addWidget(m_temperatureRow);

    m_useTokens = new QCheckBox(u"Limiter les jetons de sortie"_s, parent);
    m_useTokens->setChecked(m_draft.useMaxTokens);
    form->addWidget(m_useTokens);
    m_tokens = new QLineEdit(QString::number(m_draft.maxTokens), parent);
    // Without bounds the validator keeps letters out but still lets the field be empty or hold a
    // lone minus sign while typing, which the slot below has to handle.
    m_tokens->setValidator(new QIntValidator(m_tokens));
    m_tokens->setAlignment(Qt::AlignRight);
    m_tokens->setFixedWidth(90);
    m_tokens->setAccessibleName(u"Jetons de sortie maximum"_s);
    m_stepDown = new QToolButton(parent);
    m_stepDown->setText(u"−"_s);
    m_stepDown->setAccessibleName(u"Ajuster les jetons de sortie"_s);
    m_stepUp = new QToolButton(parent);
    m_stepUp->setText(u"+"_s);
    m_stepUp->setAccessibleName(u"Ajuster les jetons de sortie"_s);
    m_tokensRow = labelledRow(u"Jetons de sortie max."_s, {m_tokens, m_stepDown, m_stepUp}, parent);
    form->addWidget(m_tokensRow);

    connect(m_useTemperature, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.useTemperature = on;
        refresh();
    });
    connect(m_temperature, &QSlider::valueChanged, this, [this](int step) {
        if (!m_updating) {
            // Step 15 becomes 0.75, and the last step, 40, becomes 2.
            m_draft.temperature = step * 0.05;
            refresh();
        }
    });
    connect(m_useTokens, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.useMaxTokens = on;
        refresh();
    });
    // textEdited fires for typing only, so the setText() of the stepper buttons below does not
    // come back through this slot.
    connect(m_tokens, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        // Text that is no number, such as an empty field, is stored as 0, which lies below the
        // minimum. The previous limit is thus not kept behind a field that no longer shows it.
        m_draft.maxTokens = ok ? value : 0;
        refresh();
    });
    for (QToolButton* button : {m_stepDown, m_stepUp}) {
        // `up` is worked out once for each button, when its lambda is made. The step starts from
        // the draft and not from the text: after the field is emptied the draft holds 0, so plus
        // gives 1024 and minus gives the minimum.
        connect(button, &QToolButton::clicked, this, [this, up = button == m_stepUp] {
            m_draft.maxTokens = stepped(m_draft.maxTokens, up);
            m_tokens->setText(QString::number(m_draft.maxTokens));
            refresh();
        });
    }
}

// Builds the two checkboxes, the list of tools and its footer. m_toolList and m_toolColumn must
// exist before rebuildToolToggles() fills them; the footer starts empty and gets its text from
// refresh().
void PresetEditorSheet::buildTools(QVBoxLayout* form) {
    QWidget* parent = form->parentWidget();
    form->addSpacing(6);
    form->addWidget(EditorFormLabels::section(u"Outils"_s, parent));
    m_toolsEnabled = new QCheckBox(u"Outils activés"_s, parent);
    m_toolsEnabled->setChecked(m_draft.toolsEnabled);
    form->addWidget(m_toolsEnabled);
    m_restrict = new QCheckBox(u"Limiter à certains outils"_s, parent);
    m_restrict->setChecked(m_draft.restrictTools);
    form->addWidget(m_restrict);
    m_toolList = new QWidget(parent);
    m_toolColumn = new QVBoxLayout(m_toolList);
    m_toolColumn->setContentsMargins(12, 0, 0, 0);
    m_toolColumn->setSpacing(4);
    form->addWidget(m_toolList);
    m_toolsFooter = EditorFormLabels::caption({}, parent);
    form->addWidget(m_toolsFooter);
    rebuildToolToggles();

    connect(m_toolsEnabled, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.toolsEnabled = on;
        refresh();
    });
    connect(m_restrict, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.restrictTools = on;
        refresh();
    });
    // A change of settings can bring another set of tools, so refresh() follows the rebuild: the
    // footer's count, the validation and the enabled state of m_restrict all depend on that set.
    connect(&m_services.catalog, &CatalogStore::settingsChanged, this, [this] {
        rebuildToolToggles();
        refresh();
    });
}

// Replaces the list with one checkbox for each tool in the store's settings. The ticks are read
// from m_draft.toolNames and not from the old checkboxes, so they survive a rebuild. A name in the
// draft that matches no current tool gets no checkbox and stays in the set.
void PresetEditorSheet::rebuildToolToggles() {
    // The checkboxes go first: a deleted widget leaves its layout, so the loop below finds only
    // the description captions. In the reverse order the loop would delete the checkboxes and
    // qDeleteAll() would then delete them a second time.
    qDeleteAll(m_toolToggles);
    m_toolToggles.clear();
    while (QLayoutItem* item = m_toolColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ToolInfo& tool : m_services.catalog.settings().tools) {
        // A button text would turn an "&" of the name into a shortcut.
        auto* toggle = new QCheckBox(PlainText::menuText(toolLabel(tool.name)), m_toolList);
        toggle->setChecked(m_draft.toolNames.contains(tool.name));
        // The name is captured by copy because the slot runs long after the loop's `tool`
        // reference has ended. Connecting after setChecked() keeps the starting tick from calling
        // refresh().
        connect(toggle, &QCheckBox::toggled, this, [this, name = tool.name](bool on) {
            if (on) {
                m_draft.toolNames.insert(name);
            } else {
                m_draft.toolNames.remove(name);
            }
            refresh();
        });
        m_toolColumn->addWidget(toggle);
        m_toolToggles.append(toggle);
        if (tool.description && !tool.description->isEmpty()) {
            QLabel* description = EditorFormLabels::caption(*tool.description, m_toolList);
            description->setContentsMargins(22, 0, 0, 0);
            // Caps the caption at two lines of its own font: a line spacing of 16 pixels gives a
            // maximum of 32.
            description->setMaximumHeight(2 * description->fontMetrics().lineSpacing());
            m_toolColumn->addWidget(description);
        }
    }
}

// Builds the prompt editor and the count under it. The editor itself sets no maximum length: text
// beyond PresetDraft::systemPromptLimit still enters the draft, and the count shows by how much it
// exceeds the limit.
void PresetEditorSheet::buildSystemPrompt(QVBoxLayout* form) {
    QWidget* parent = form->parentWidget();
    form->addSpacing(6);
    form->addWidget(EditorFormLabels::section(u"Prompt système (facultatif)"_s, parent));
    m_systemPrompt = new QPlainTextEdit(parent);
    m_systemPrompt->setPlainText(m_draft.systemPrompt);
    m_systemPrompt->setFont(DesignTokens::font(FontRole::body));
    m_systemPrompt->setMinimumHeight(110);
    m_systemPrompt->setAccessibleName(u"Prompt système"_s);
    form->addWidget(m_systemPrompt);
    m_promptCount = EditorFormLabels::caption({}, parent);
    form->addWidget(m_promptCount);
    // Connected after setPlainText(), which would otherwise call refresh() while m_promptCount,
    // m_banner and m_bar may still be null.
    connect(m_systemPrompt, &QPlainTextEdit::textChanged, this, [this] {
        m_draft.systemPrompt = m_systemPrompt->toPlainText();
        refresh();
    });
}

} // namespace parlane
