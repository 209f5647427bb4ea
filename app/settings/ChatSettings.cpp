/*
 * Builds a form whose controls write to Preferences as soon as the user acts, with no separate
 * save step. Changes come back through the preference signals: showPreferences() repaints five of
 * the boxes, while each switch made by addSwitch() follows its own signal. The model box has its
 * own path, fillModels(), because its entries depend on the catalogue as well as on the stored
 * choice. The handlers keep references to Preferences, so the environment must outlive the pane.
 */
#include "settings/ChatSettings.h"

#include "catalog/CatalogStore.h"
#include "design/SwitchButton.h"
#include "services/AppEnvironment.h"
#include "settings/SettingsSection.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace parlane {

namespace {

QString routingLabel(RoutingMode mode) {
    switch (mode) {
    case RoutingMode::manual:
        return QStringLiteral("Manuel");
    case RoutingMode::auto_:
        return QStringLiteral("Automatique");
    case RoutingMode::fast:
        return QStringLiteral("Rapide");
    case RoutingMode::quality:
        return QStringLiteral("Qualité");
    case RoutingMode::economy:
        return QStringLiteral("Économie");
    }
    // The switch has no default case, so compilers that check enum switches can report a mode
    // added without a label. A value outside the enum gets an empty label.
    return {};
}

QString effortLabel(Effort effort) {
    switch (effort) {
    case Effort::low:
        return QStringLiteral("Faible");
    case Effort::medium:
        return QStringLiteral("Moyen");
    case Effort::high:
        return QStringLiteral("Élevé");
    case Effort::xhigh:
        return QStringLiteral("Très élevé");
    case Effort::max:
        return QStringLiteral("Maximal");
    }
    return {};
}

// The box has no parent yet; the caller hands it to a section row. It sizes itself to its entries,
// so the maximum width stops a long model name from stretching the form.
QComboBox* makeBox(const QString& objectName) {
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMaximumWidth(360);
    return box;
}

// Shows the entry holding `value`; none when the list does not offer it.
void showValue(QComboBox* box, const QVariant& value) {
    // Changing the index emits currentIndexChanged; the blocker keeps a repaint from looking like
    // a choice to anything listening to the box.
    const QSignalBlocker quiet(box);
    int found = -1;
    for (int index = 0; index < box->count(); ++index) {
        if (box->itemData(index) == value) {
            found = index;
            break;
        }
    }
    // An index of -1 clears the selection, so a value the list lacks shows as blank and not as
    // some other entry.
    box->setCurrentIndex(found);
}

// The empty case is handled first because first(1) requires at least one character. "nova" becomes
// "Nova".
QString capitalised(const QString& text) {
    return text.isEmpty() ? text : text.first(1).toUpper() + text.mid(1);
}

} // namespace

// The list is built on the first call and kept, so the returned reference stays valid. These
// lower-case names are what gets stored; buildSearchAndAudio() capitalises them for display only.
const QStringList& ChatSettings::voices() {
    static const QStringList names{QStringLiteral("alloy"),  QStringLiteral("ash"),  QStringLiteral("ballad"),
                                   QStringLiteral("coral"),  QStringLiteral("echo"), QStringLiteral("fable"),
                                   QStringLiteral("nova"),   QStringLiteral("onyx"), QStringLiteral("sage"),
                                   QStringLiteral("shimmer")};
    return names;
}

// Row 0 has no id and stands for leaving the choice to the server. With quick models A and B, a
// stored C gives default, A, B, C, while a stored B gives default, A, B.
QList<ChatSettings::ModelRow> ChatSettings::modelRows(const QList<AIModel>& quickModels,
                                                      const std::optional<AIModel>& stored) {
    QList<ModelRow> rows{{QStringLiteral("Défaut du serveur"), std::nullopt}};
    bool storedListed = false;
    for (const AIModel& model : quickModels) {
        QString label = model.displayName + QStringLiteral(" — ") + model.creatorName;
        if (model.route == QStringLiteral("openrouter")) {
            label += QStringLiteral(" · OpenRouter");
        }
        rows.append({label, model.id});
        storedListed = storedListed || (stored && stored->id == model.id);
    }
    // Without this extra row, a stored model outside the quick list would have no entry to select,
    // and the box would be blank although a choice exists.
    if (stored && !storedListed) {
        rows.append({stored->displayName + QStringLiteral(" — ") + stored->creatorName, stored->id});
    }
    return rows;
}

// The build functions run first because fillModels() and showPreferences() write to the boxes they
// create. Only then are the change signals connected.
ChatSettings::ChatSettings(AppEnvironment& environment, QWidget* parent)
    : SettingsForm(parent)
    , m_environment(environment) {
    setObjectName(QStringLiteral("settings-chat"));
    buildWriting();
    buildNewConversations();
    buildComposer();
    buildSearchAndAudio();
    fillModels();
    showPreferences();

    Preferences& preferences = environment.preferences();
    // One handler serves all five signals and repaints all five boxes, whichever preference
    // changed. The switches are not listed here, since addSwitch() connects each to its own
    // signal.
    for (auto changed :
         {&Preferences::sendWithReturnChanged, &Preferences::routingModeChanged, &Preferences::effortChanged,
          &Preferences::ttsVoiceChanged, &Preferences::dictationLanguageChanged}) {
        connect(&preferences, changed, this, &ChatSettings::showPreferences);
    }
    CatalogStore& catalog = environment.catalog();
    // Three sources can alter the model rows or the selection: the stored id, the catalogue and
    // the server settings. All of them lead to the same rebuild.
    connect(&preferences, &Preferences::modelIdChanged, this, &ChatSettings::fillModels);
    connect(&catalog, &CatalogStore::catalogChanged, this, &ChatSettings::fillModels);
    connect(&catalog, &CatalogStore::settingsChanged, this, &ChatSettings::fillModels);
}

// The builders do not keep the pointers addSwitch() returns, so the object name is the way to
// reach a switch. The search covers all descendants and gives null when none has that name and
// type.
SwitchButton* ChatSettings::switchNamed(const QString& objectName) const {
    return findChild<SwitchButton*>(objectName);
}

void ChatSettings::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // The quick list moves with use; shown again, the pane lists it as it stands.
    fillModels();
    CatalogStore& catalog = m_environment.catalog();
    // fillModels() has already shown what the store holds now; models that arrive later reach the
    // box through the catalogChanged connection.
    if (m_environment.session().phase() == SessionStore::Phase::SignedIn && !catalog.loaded()) {
        catalog.loadOnce(this);
    }
}

void ChatSettings::buildWriting() {
    SettingsSection* section = addSection(QStringLiteral("Rédaction"));
    Preferences& preferences = m_environment.preferences();
    m_sendKey = makeBox(QStringLiteral("settings-send-key"));
    // The item data, not the position, carries the meaning: true and false are written to the
    // preference and matched again by showValue().
    m_sendKey->addItem(QStringLiteral("Retour (Maj+Retour\u00A0: nouvelle ligne)"), true);
    m_sendKey->addItem(QStringLiteral("Ctrl+Retour (Retour\u00A0: nouvelle ligne)"), false);
    // Qt emits activated only when the user picks an entry, so the index changes made while
    // repainting are not written back as choices.
    connect(m_sendKey, &QComboBox::activated, this, [this, &preferences](int index) {
        preferences.setSendWithReturn(m_sendKey->itemData(index).toBool());
    });
    section->addRow(QStringLiteral("Envoyer avec"), m_sendKey);
    addSwitch(section, QStringLiteral("Réduire les photos avant l'envoi (2048 px, JPEG)"),
              QStringLiteral("settings-compress-images"), &Preferences::compressImages,
              &Preferences::setCompressImages, &Preferences::compressImagesChanged);
}

void ChatSettings::buildNewConversations() {
    SettingsSection* section = addSection(QStringLiteral("Nouvelles conversations"));
    Preferences& preferences = m_environment.preferences();

    m_model = makeBox(QStringLiteral("settings-model"));
    connect(m_model, &QComboBox::activated, this, [this, &preferences](int index) {
        // The box and m_modelRows are filled together in the same order, so the box index also
        // picks the row. Row 0 passes an empty id, which replaces any stored model.
        if (index >= 0 && index < m_modelRows.size()) {
            preferences.setModelId(m_modelRows.at(index).id);
        }
    });
    section->addRow(QStringLiteral("Modèle"), m_model);

    m_routing = makeBox(QStringLiteral("settings-routing"));
    // The entries follow the order of allRoutingModes(), and the handler below uses the box index
    // directly in that list. An entry added or moved here alone would make it store the wrong
    // mode.
    for (RoutingMode mode : allRoutingModes()) {
        m_routing->addItem(routingLabel(mode), rawValue(mode));
    }
    connect(m_routing, &QComboBox::activated, this,
            [&preferences](int index) { preferences.setRoutingMode(allRoutingModes().at(index)); });
    section->addRow(QStringLiteral("Routage"), m_routing);

    m_effort = makeBox(QStringLiteral("settings-effort"));
    // This extra first entry shifts the efforts by one, hence the subtraction in the handler:
    // index 0 stores no effort, index 1 stores allEfforts().at(0).
    m_effort->addItem(QStringLiteral("Par défaut"), QString());
    for (Effort effort : allEfforts()) {
        m_effort->addItem(effortLabel(effort), rawValue(effort));
    }
    connect(m_effort, &QComboBox::activated, this, [&preferences](int index) {
        preferences.setEffort(index == 0 ? std::nullopt : std::optional<Effort>(allEfforts().at(index - 1)));
    });
    section->addRow(QStringLiteral("Effort de raisonnement"), m_effort);

    addSwitch(section, QStringLiteral("Outils activés"), QStringLiteral("settings-tools"),
              &Preferences::toolsEnabled, &Preferences::setToolsEnabled, &Preferences::toolsEnabledChanged);
    addSwitch(section, QStringLiteral("Recherche web activée"), QStringLiteral("settings-web-search"),
              &Preferences::webSearch, &Preferences::setWebSearch, &Preferences::webSearchChanged);
}

void ChatSettings::buildComposer() {
    SettingsSection* section = addSection(QStringLiteral("Compositeur"));
    addSwitch(section, QStringLiteral("Dock des modèles favoris au-dessus du compositeur"),
              QStringLiteral("settings-dock"), &Preferences::showDock, &Preferences::setShowDock,
              &Preferences::showDockChanged);
    addSwitch(section, QStringLiteral("Proposer un «\u00A0modèle suggéré\u00A0» pendant la rédaction"),
              QStringLiteral("settings-suggest-model"), &Preferences::suggestModel,
              &Preferences::setSuggestModel, &Preferences::suggestModelChanged);
}

void ChatSettings::buildSearchAndAudio() {
    SettingsSection* section = addSection(QStringLiteral("Recherche et audio"));
    Preferences& preferences = m_environment.preferences();
    addSwitch(section, QStringLiteral("Recherche sémantique dans les messages"),
              QStringLiteral("settings-semantic-search"), &Preferences::semanticSearch,
              &Preferences::setSemanticSearch, &Preferences::semanticSearchChanged);

    m_voice = makeBox(QStringLiteral("settings-voice"));
    // The label is capitalised but the data keeps the original name, which is what the handler
    // stores and showValue() looks up.
    for (const QString& voice : voices()) {
        m_voice->addItem(capitalised(voice), voice);
    }
    connect(m_voice, &QComboBox::activated, this, [this, &preferences](int index) {
        preferences.setTtsVoice(m_voice->itemData(index).toString());
    });
    section->addRow(QStringLiteral("Voix de lecture"), m_voice);

    m_language = makeBox(QStringLiteral("settings-dictation-language"));
    m_language->addItem(QStringLiteral("Automatique"), QString());
    m_language->addItem(QStringLiteral("Français"), QStringLiteral("fr"));
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    connect(m_language, &QComboBox::activated, this, [this, &preferences](int index) {
        preferences.setDictationLanguage(m_language->itemData(index).toString());
    });
    section->addRow(QStringLiteral("Langue de dictée"), m_language);
}

// The three member pointers tie one boolean preference to one switch: `read` gives its state,
// `write` stores a click and `changed` announces later changes. They must belong to the same
// preference, or the switch would show one value and store another.
SwitchButton* ChatSettings::addSwitch(SettingsSection* section, const QString& label,
                                      const QString& objectName, bool (Preferences::*read)() const,
                                      void (Preferences::*write)(bool), void (Preferences::*changed)()) {
    Preferences& preferences = m_environment.preferences();
    auto* button = new SwitchButton(QString());
    button->setObjectName(objectName);
    button->setChecked((preferences.*read)());
    connect(button, &SwitchButton::clicked, this,
            [&preferences, write](bool on) { (preferences.*write)(on); });
    // The button is the context object here, so the connection ends with it and the lambda cannot
    // run on a deleted button. The state is read again from Preferences because the signal carries
    // no value.
    connect(&preferences, changed, button,
            [button, &preferences, read] { button->setChecked((preferences.*read)()); });
    section->addRow(label, button);
    return button;
}

void ChatSettings::fillModels() {
    const CatalogStore& catalog = m_environment.catalog();
    const std::optional<QString> stored = m_environment.preferences().modelId();
    const QList<ModelRow> rows = modelRows(catalog.quickModels(), catalog.model(stored));
    // The entries are rebuilt only when the rows differ, so a refresh that changes nothing leaves
    // the box's list untouched. The first call always fills it, as modelRows() returns at least
    // the default row.
    if (rows != m_modelRows) {
        m_modelRows = rows;
        // Clearing the box and adding to it move the current index by themselves (the first item
        // added to an empty box becomes current), and those steps should not be signalled.
        const QSignalBlocker quiet(m_model);
        m_model->clear();
        for (const ModelRow& row : rows) {
            m_model->addItem(row.label, row.id ? QVariant(*row.id) : QVariant());
        }
    }
    // The selection is worked out on every call, even when the rows are unchanged, because the
    // stored id may have moved between rows already listed. No stored id matches row 0. An id that
    // neither the quick list nor the catalogue knows leaves -1: the box is blank and the
    // preference is kept.
    int selected = -1;
    for (int index = 0; index < m_modelRows.size(); ++index) {
        if (m_modelRows.at(index).id == stored) {
            selected = index;
            break;
        }
    }
    const QSignalBlocker quiet(m_model);
    m_model->setCurrentIndex(selected);
}

// Each box is matched by its item data, so these values must have the same form as the data given
// to addItem(). An unset effort is passed as an empty string to match the data of "Par défaut".
void ChatSettings::showPreferences() {
    const Preferences& preferences = m_environment.preferences();
    showValue(m_sendKey, preferences.sendWithReturn());
    showValue(m_routing, rawValue(preferences.routingMode()));
    showValue(m_effort, preferences.effort() ? rawValue(*preferences.effort()) : QString());
    showValue(m_voice, preferences.ttsVoice());
    showValue(m_language, preferences.dictationLanguage());
}

} // namespace parlane
