/*
 * Builds the form's controls over one model and keeps the two in step. A control's signal calls a
 * model setter, and the model's change signals come back through showInstructions() and
 * showState(), which repaint from the model rather than from the event that caused them. Both of
 * these use the widgets the build functions create, so building comes first. Loading starts from
 * two places, the show event and live sync, and both check signedIn() first.
 */
#include "settings/AssistantSettings.h"

#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/FormControls.h"
#include "design/SwitchButton.h"
#include "models/CharacterCut.h"
#include "services/AppEnvironment.h"
#include "settings/AssistantSettingsModel.h"
#include "settings/SettingsSection.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace parlane {

// The model is created in the initialiser list because the build functions already read it and
// connect controls to it. The first showInstructions() and showState() calls paint its starting
// values, since the signals connected below report later changes only.
AssistantSettings::AssistantSettings(AppEnvironment& environment, QWidget* parent)
    : SettingsForm(parent)
    , m_environment(environment)
    , m_model(new AssistantSettingsModel({environment.api(), environment.catalog(), environment.toasts()},
                                         this)) {
    setObjectName(u"settings-assistant"_s);
    buildFollowUps();
    buildInstructions();
    showInstructions();
    showState();

    connect(m_model, &AssistantSettingsModel::followUpsChanged, this,
            [this] { m_followUps->setChecked(m_model->followUps()); });
    connect(m_model, &AssistantSettingsModel::instructionsChanged, this,
            &AssistantSettings::showInstructions);
    connect(m_model, &AssistantSettingsModel::instructionsEnabledChanged, this,
            &AssistantSettings::showInstructions);
    // Each of these signals can change whether the editor is dirty, loaded or saving, which is
    // what the buttons depend on. The two instruction signals are therefore connected twice: once
    // above for the content, once here for the enabled states.
    for (auto changed : {&AssistantSettingsModel::loadedChanged, &AssistantSettingsModel::savingChanged,
                         &AssistantSettingsModel::savedChanged, &AssistantSettingsModel::instructionsChanged,
                         &AssistantSettingsModel::instructionsEnabledChanged}) {
        connect(m_model, changed, this, &AssistantSettings::showState);
    }
    connect(&environment.sync(), &SyncCoordinator::syncApplied, this,
            [this](const SyncInvalidation& invalidation) {
                // The session is checked inside the callback, so the phase that counts is the one
                // at the moment of reloading, not the one when the tab was built.
                SyncCoordinator::dispatch(
                    invalidation, [](const SyncInvalidation& changed) { return changed.settings; },
                    [this] {
                        if (signedIn()) {
                            m_model->reloadIfClean();
                        }
                    });
            });
    // The style sheet holds colours as plain text, so it has to be rebuilt when the tokens change.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &AssistantSettings::styleEditor);
}

QString AssistantSettings::countText(const QString& instructions) {
    return QString::number(characterCount(instructions)) + u" caractères"_s;
}

bool AssistantSettings::signedIn() const {
    return m_environment.session().phase() == SessionStore::Phase::SignedIn;
}

// This calls load() even when the editor holds unsaved edits. They survive because the model's
// apply() keeps a dirty editor once a first load has ended.
void AssistantSettings::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    if (signedIn()) {
        m_model->load();
    }
}

void AssistantSettings::buildFollowUps() {
    SettingsSection* section = addSection(
        u"Smart Follow-Ups"_s, u"Jusqu'à trois questions de suite, générées par le serveur après la réponse. "
                               u"Réglage synchronisé avec le site et l'app iOS."_s);
    m_followUps = new SwitchButton(QString());
    m_followUps->setObjectName(u"settings-follow-ups"_s);
    // Neither showInstructions() nor showState() sets this switch's position, so its starting
    // value is copied here.
    m_followUps->setChecked(m_model->followUps());
    connect(m_followUps, &SwitchButton::clicked, this, [this](bool on) { m_model->setFollowUps(on); });
    section->addRow(u"Proposer des suites après chaque réponse"_s, m_followUps);
}

void AssistantSettings::buildInstructions() {
    SettingsSection* section = addSection(
        u"Instructions permanentes"_s,
        u"Ce texte est ajouté par le serveur au contexte de chaque conversation, quel que soit le modèle "
        u"ou l'appareil (préférences de ton, langue, format…). Il compte dans les jetons d'entrée."_s);
    m_enabled = new SwitchButton(QString());
    m_enabled->setObjectName(u"settings-instructions-enabled"_s);
    connect(m_enabled, &SwitchButton::clicked, this,
            [this](bool on) { m_model->setInstructionsEnabled(on); });
    section->addRow(u"Appliquer mes instructions à toutes les conversations"_s, m_enabled);

    m_editor = new QPlainTextEdit;
    m_editor->setObjectName(u"standing-instructions"_s);
    m_editor->setAccessibleName(u"Instructions permanentes"_s);
    m_editor->setFont(DesignTokens::uiFont(13));
    m_editor->setMinimumHeight(editorMinHeight);
    // Tab moves the focus on to the next control instead of inserting a tab character in the text.
    m_editor->setTabChangesFocus(true);
    styleEditor();
    // Typing makes the model emit instructionsChanged, which returns to showInstructions(). The
    // two texts are equal by then, so the editor is not rewritten and the round trip ends.
    connect(m_editor, &QPlainTextEdit::textChanged, this,
            [this] { m_model->setInstructions(m_editor->toPlainText()); });
    section->addWidget(m_editor, Qt::Alignment());
    section->addWidget(buildActions(), Qt::Alignment());
}

// The row is returned without a parent, and buildInstructions() places it under the editor. The
// stretch after the count keeps the indicator and both buttons at the far end.
QWidget* AssistantSettings::buildActions() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_count = new FigureLabel(DesignTokens::font(FontRole::label), ColorRole::text2, row);
    m_count->setObjectName(u"settings-instructions-count"_s);
    line->addWidget(m_count, 0, Qt::AlignVCenter);
    line->addStretch(1);
    m_progress = new ActivityIndicator(14, row);
    m_progress->setObjectName(u"settings-instructions-progress"_s);
    line->addWidget(m_progress, 0, Qt::AlignVCenter);
    m_revert = new QPushButton(u"Rétablir"_s, row);
    m_revert->setObjectName(u"settings-instructions-revert"_s);
    FormControls::styleSecondaryButton(m_revert, 28);
    connect(m_revert, &QPushButton::clicked, this, [this] { m_model->revert(); });
    line->addWidget(m_revert, 0, Qt::AlignVCenter);
    m_save = new QPushButton(u"Enregistrer"_s, row);
    m_save->setObjectName(u"settings-instructions-save"_s);
    FormControls::stylePrimaryButton(m_save, 28);
    connect(m_save, &QPushButton::clicked, this, [this] { m_model->saveInstructions(); });
    line->addWidget(m_save, 0, Qt::AlignVCenter);
    return row;
}

void AssistantSettings::styleEditor() {
    const DesignTokens& tokens = DesignTokens::shared();
    // HexArgb keeps the alpha channel, which the default name() format would drop: opaque red
    // becomes "#ffff0000".
    m_editor->setStyleSheet(
        u"QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; "
        u"padding: 6px; }"_s.arg(tokens.color(ColorRole::surface).name(QColor::HexArgb),
                                 tokens.color(ColorRole::text).name(QColor::HexArgb),
                                 tokens.color(ColorRole::border).name(QColor::HexArgb)));
}

void AssistantSettings::showInstructions() {
    // The editor is written only when the model's text differs, so typing keeps its cursor and undo.
    if (m_editor->toPlainText() != m_model->instructions()) {
        m_editor->setPlainText(m_model->instructions());
    }
    m_enabled->setChecked(m_model->instructionsEnabled());
    m_count->setText(countText(m_model->instructions()));
}

void AssistantSettings::showState() {
    const bool loaded = m_model->loaded();
    // Input waits for the first load because that load replaces the editor's text and switch
    // whatever they hold.
    m_followUps->setEnabled(loaded);
    m_enabled->setEnabled(loaded);
    m_editor->setEnabled(loaded);
    m_progress->setVisible(m_model->saving());
    // Reverting stays possible during a save, as it sends nothing. Saving needs all three
    // conditions: with edited text and a save still running, "Rétablir" is enabled and
    // "Enregistrer" is not.
    m_revert->setEnabled(m_model->isDirty());
    m_save->setEnabled(m_model->isDirty() && !m_model->saving() && loaded);
}

} // namespace parlane
