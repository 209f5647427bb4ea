/*
 * Lays out the divider and the row of buttons, and keeps two flags, m_busy and m_canSubmit, from
 * which updateState derives what is shown and enabled. Each setter stores a changed flag and then
 * calls it. Clicks leave as signals: the owner listens to submitRequested and can wire
 * cancelRequested to its dialog with attachTo.
 */
#include "library/EditorSheetBar.h"

#include "design/ActivityIndicator.h"
#include "design/FormControls.h"
#include "design/Hairline.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int kPadding = 14;
constexpr int kEditorSheetBarButtonHeight = 30;
constexpr int kEditorSheetBarSpacing = 8;

} // namespace

EditorSheetBar::EditorSheetBar(const QString& primaryTitle, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(this));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    // A layout nested in the unspaced column would take its spacing of 0: the buttons would touch.
    row->setSpacing(kEditorSheetBarSpacing);
    column->addLayout(row);

    m_progress = new ActivityIndicator(14, this);
    m_progress->setObjectName(QStringLiteral("sheet-progress"));
    m_progress->hide();
    row->addWidget(m_progress, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("sheet-cancel"));
    // Push buttons in a dialog are auto-default unless told otherwise: with the focus on this one,
    // Return would press it instead of the primary button.
    m_cancel->setAutoDefault(false);
    FormControls::styleSecondaryButton(m_cancel, kEditorSheetBarButtonHeight);
    row->addWidget(m_cancel);

    m_primary = new QPushButton(primaryTitle, this);
    m_primary->setObjectName(QStringLiteral("sheet-primary"));
    m_primary->setDefault(true);
    FormControls::stylePrimaryButton(m_primary, kEditorSheetBarButtonHeight);
    row->addWidget(m_primary);

    connect(m_cancel, &QPushButton::clicked, this, &EditorSheetBar::cancelRequested);
    connect(m_primary, &QPushButton::clicked, this, [this] {
        // The same condition as in updateState, checked again so that a click arriving in another
        // state sends nothing.
        if (m_canSubmit && !m_busy) {
            emit submitRequested();
        }
    });
    // Both flags start false, so the primary button stays disabled until setCanSubmit(true).
    updateState();
}

void EditorSheetBar::attachTo(QDialog* dialog) {
    connect(this, &EditorSheetBar::cancelRequested, dialog, &QDialog::reject);
}

void EditorSheetBar::setBusy(bool busy) {
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    updateState();
}

void EditorSheetBar::setCanSubmit(bool canSubmit) {
    if (m_canSubmit == canSubmit) {
        return;
    }
    m_canSubmit = canSubmit;
    updateState();
}

void EditorSheetBar::updateState() {
    m_progress->setVisible(m_busy);
    m_primary->setEnabled(m_canSubmit && !m_busy);
}

} // namespace parlane
