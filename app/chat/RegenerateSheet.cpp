/*
 * Puts a model picker and a cancel bar into a window-modal dialog. A choice in the picker accepts
 * the dialog and then emits modelChosen; a close of the picker is caught by the event filter and
 * becomes a rejection of the dialog. The answer is kept from construction on and handed back with
 * the choice.
 */
#include "chat/RegenerateSheet.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "picker/ModelPicker.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

RegenerateSheet::RegenerateSheet(Message answer, CatalogStore& catalog, ToastCenter& toasts, QWidget* parent)
    : QDialog(parent)
    , m_answer(std::move(answer)) {
    setObjectName(QStringLiteral("regenerate-sheet"));
    setWindowTitle(QStringLiteral("Régénérer la réponse avec…"));
    setWindowModality(Qt::WindowModal);
    // The sheet must be created with new, since closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ModelPicker::Options options;
    options.title = QStringLiteral("Régénérer la réponse avec…");
    m_picker = new ModelPicker(catalog, toasts, options, this);
    // The picker is made as a popup; here it is a part of the sheet.
    m_picker->setParent(this, Qt::Widget);
    // Reads m_answer, because `answer` has been moved from.
    m_picker->setSelection(m_answer.modelId);
    m_picker->installEventFilter(this);
    column->addWidget(m_picker, 1);
    column->addWidget(new Hairline(this));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    bar->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("regenerate-cancel"));
    FormControls::styleSecondaryButton(m_cancel, 30);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(m_cancel);
    column->addLayout(bar);

    connect(m_picker, &ModelPicker::chosen, this, [this](const AIModel& model) {
        const QString modelId = model.id;
        // Both copies are made before accept(), so the signal's arguments depend neither on the
        // picker's reference nor on the closed sheet's members.
        const Message chosenFor = m_answer;
        accept();
        emit modelChosen(chosenFor, modelId);
    });
    resize(ModelPicker::pickerWidth, ModelPicker::pickerHeight + 56);
}

bool RegenerateSheet::eventFilter(QObject* watched, QEvent* event) {
    // The picker closes itself on Escape, as a popup would: here Escape closes the whole sheet.
    if (watched == m_picker && event->type() == QEvent::Close) {
        // Ignoring the event tells the picker's close() that the widget stays open; returning true
        // only stops its delivery.
        event->ignore();
        // Queued, so the picker finishes handling its own close before the sheet around it goes.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RegenerateSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DesignTokens::shared().color(ColorRole::bgElev));
}

} // namespace parlane
