/*
 * Builds the sheet's frame, recomputes what depends on the draft, and carries a save from the
 * draft to the server and back. refresh() derives row visibility, figures, the banner and the
 * submit state from m_draft, so a control's slot writes the draft first and calls it after. save()
 * chains three asynchronous steps: the request, the store's refresh, then the host's onSaved,
 * whose callback closes the sheet.
 */
#include "library/PresetEditorSheet.h"

#include "api/PresetEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/FigureLabel.h"
#include "design/Hairline.h"
#include "design/ToastCenter.h"
#include "library/EditorSheetBar.h"
#include "library/EditorText.h"
#include "library/PresetSummary.h"
#include "library/ValidationBanner.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlane {

PresetEditorSheet::PresetEditorSheet(PresetDraft draft, Services services, OnSaved onSaved, QWidget* parent)
    : QDialog(parent)
    , m_draft(std::move(draft))
    , m_services(services)
    , m_onSaved(std::move(onSaved)) {
    setObjectName(u"preset-editor"_s);
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    setWindowTitle(m_draft.isNew() ? u"Nouveau profil"_s : u"Modifier le profil"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildForm(), 1);
    column->addWidget(new Hairline(this));
    m_bar = new EditorSheetBar(m_draft.isNew() ? u"Créer"_s : u"Enregistrer"_s, this);
    m_bar->attachTo(this);
    column->addWidget(m_bar);
    connect(m_bar, &EditorSheetBar::submitRequested, this, &PresetEditorSheet::save);
    // Comes last because refresh() dereferences the controls made by buildForm() as well as m_bar.
    refresh();
}

QString PresetEditorSheet::toolsFooter(qsizetype count) {
    if (count == 0) {
        return u"Aucun outil coché : le modèle n'aura accès à aucun outil."_s;
    }
    // Zero has returned above, so 1 gives "1 outil autorisé." and 2 gives "2 outils autorisés.".
    const QString plural = count >= 2 ? u"s"_s : QString();
    return QString::number(count) + u" outil"_s + plural + u" autorisé"_s + plural + u"."_s;
}

QString PresetEditorSheet::promptCount(const QString& systemPrompt) {
    return QString::number(EditorText::characterCount(systemPrompt)) + u" / "_s +
           QString::number(PresetDraft::systemPromptLimit) + u" caractères"_s;
}

// Steps first and clamps after, without rounding to a multiple of the step. With the header's
// bounds, 256 goes up to 1280, 1000 goes down to 256 and 127,500 goes up to 128,000.
qint64 PresetEditorSheet::stepped(qint64 value, bool up) {
    const qint64 next = up ? value + stepperStep : value - stepperStep;
    return std::clamp(next, PresetDraft::minimumTokens, PresetDraft::maximumTokens);
}

void PresetEditorSheet::refresh() {
    // The former value is put back at the end instead of false, so a call made while the guard is
    // already up leaves it up.
    const bool was = std::exchange(m_updating, true);
    const QList<ToolInfo>& tools = m_services.catalog.settings().tools;
    m_modelRow->setVisible(m_draft.routingMode == RoutingMode::manual);
    m_temperatureRow->setVisible(m_draft.useTemperature);
    m_temperatureValue->setText(QLocale().toString(m_draft.temperature, 'f', 2));
    m_tokensRow->setVisible(m_draft.useMaxTokens);
    m_restrict->setVisible(m_draft.toolsEnabled);
    m_restrict->setEnabled(!tools.isEmpty());
    const bool listing = m_draft.toolsEnabled && m_draft.restrictTools;
    m_toolList->setVisible(listing);
    m_toolsFooter->setVisible(listing);
    m_toolsFooter->setText(toolsFooter(m_draft.selectedToolNames(tools).size()));
    m_promptCount->setText(promptCount(m_draft.systemPrompt));
    m_banner->setMessage(m_draft.validationError(tools));
    m_bar->setCanSubmit(m_draft.canSave(tools));
    m_updating = was;
}

void PresetEditorSheet::setBusy(bool busy) {
    m_busy = busy;
    m_bar->setBusy(busy);
}

void PresetEditorSheet::save() {
    const QList<ToolInfo> tools = m_services.catalog.settings().tools;
    // Checked again because save() is public and can be called without the button; m_busy keeps a
    // second request from starting while one is out.
    if (m_busy || !m_draft.canSave(tools)) {
        return;
    }
    const Preset preset = m_draft.toPreset(tools);
    const bool isNew = m_draft.isNew();
    setBusy(true);
    // The answer may come after the sheet is destroyed. The lambda therefore holds a QPointer,
    // which turns null, and its own copies of the callback and of isNew; the store and the toast
    // centre must outlive the request.
    QPointer<PresetEditorSheet> self(this);
    CatalogStore* catalog = &m_services.catalog;
    ToastCenter* toasts = &m_services.toasts;
    OnSaved onSaved = m_onSaved;
    auto answered = [self, catalog, toasts, onSaved, isNew](Result<Preset, APIError> result) {
        if (!result.ok()) {
            toasts->showError(Error{result.error().message});
            if (self) {
                self->setBusy(false);
            }
            return;
        }
        catalog->refreshPresets(catalog, [self, toasts, onSaved, isNew] {
            auto finish = [self, toasts, isNew] {
                toasts->show(isNew ? u"Profil créé"_s : u"Profil enregistré"_s);
                if (self) {
                    self->accept();
                    self->setBusy(false);
                }
            };
            // A host that is given `finish` has to call it: until then there is no success toast
            // and the sheet stays open and busy.
            if (onSaved) {
                onSaved(finish);
            } else {
                finish();
            }
        });
    };
    if (isNew) {
        PresetEndpoints::createPreset(m_services.api, preset, catalog, answered);
    } else {
        PresetEndpoints::updatePreset(m_services.api, preset, catalog, answered);
    }
}

} // namespace parlane
