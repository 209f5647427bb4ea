/*
 * Lays out the limits popup, places it by its anchor and turns a click or Return into one save
 * request. The limits go in through the constructor and come out as the three arguments of
 * saveRequested, read from the fields and the slider at that moment. Both ways of saving meet in
 * requestSave, which the saving flag blocks. The receiver of the signal has to call setSaving,
 * since asking for a save neither raises the flag nor closes the popup.
 */
#include "usage/BudgetEditor.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/TokenLabel.h"
#include "usage/AlertThresholdSlider.h"
#include "usage/SpendingLimitField.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

constexpr int anchorGap = 6;

} // namespace

BudgetEditor::BudgetEditor(const UsageReport::Spending::Limits& limits, QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setObjectName(u"usage-budget-editor"_s);
    // Closing just hides the popup, so the object and its values stay readable until its parent or
    // owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // The popup takes exactly its layout's size hint and cannot be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::headline));
    title->setPlainText(u"Limites de dépenses"_s);
    column->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const auto rowLabel = [](const QString& text) {
        auto* label = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::body));
        label->setPlainText(text);
        return label;
    };
    // The trailing stretch keeps the unit right beside its field; without it the spare width of
    // the grid column would spread into the row.
    const auto withUnit = [](QWidget* field, QWidget* unit) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(field);
        row->addWidget(unit);
        row->addStretch();
        return row;
    };
    const auto dollar = [] {
        auto* unit = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::body));
        unit->setPlainText(u"$"_s);
        return unit;
    };
    m_dailyField = new SpendingLimitField(limits.dailyLimitUsd, fieldWidth);
    m_dailyField->setAccessibleName(u"Limite quotidienne"_s);
    m_monthlyField = new SpendingLimitField(limits.monthlyLimitUsd, fieldWidth);
    m_monthlyField->setAccessibleName(u"Limite mensuelle"_s);
    grid->addWidget(rowLabel(u"Limite quotidienne"_s), 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(withUnit(m_dailyField, dollar()), 0, 1);
    grid->addWidget(rowLabel(u"Limite mensuelle"_s), 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(withUnit(m_monthlyField, dollar()), 1, 1);

    m_alert = new AlertThresholdSlider(limits.alertAtPercent, sliderWidth, valueWidth);
    grid->addWidget(rowLabel(u"Alerte à"_s), 2, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_alert, 2, 1);
    column->addLayout(grid);

    auto* note = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label));
    note->setPlainText(u"0 = pas de limite. La facturation du fournisseur fait foi."_s);
    column->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save = new QPushButton(u"Enregistrer"_s);
    m_save->setObjectName(u"usage-save-budget"_s);
    FormControls::stylePrimaryButton(m_save, 30);
    // A minimum width so that swapping between the two button texts need not resize the popup
    // while both fit.
    m_save->setMinimumWidth(132);
    connect(m_save, &QPushButton::clicked, this, &BudgetEditor::requestSave);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    // paintEvent reads its colours at each paint, so a repaint is enough to follow a change of
    // tokens.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

double BudgetEditor::daily() const {
    return m_dailyField->value();
}

double BudgetEditor::monthly() const {
    return m_monthlyField->value();
}

double BudgetEditor::alert() const {
    return m_alert->value();
}

// Defined here because the header just forward-declares the field's class, and the conversion to
// QLineEdit needs its full type.
QLineEdit* BudgetEditor::dailyField() const {
    return m_dailyField;
}

QLineEdit* BudgetEditor::monthlyField() const {
    return m_monthlyField;
}

QSlider* BudgetEditor::alertSlider() const {
    return m_alert->slider();
}

// The size must be settled first, as the placement is computed from width() and height(). With a
// button from y 700 to 725 and a popup 220 high, the top goes to 731; if the available area ends
// at 899, 731 + 220 = 951 does not fit and the top moves to 700 - 6 - 220 = 474. When there is no
// room above either, it stays below.
void BudgetEditor::popupAt(const QWidget* anchor) {
    adjustSize();
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QPoint position(button.center().x() - width() / 2, button.bottom() + anchorGap);
    // Kept on the screen that shows the button (none when the button lies off every screen).
    if (const QScreen* screen = QGuiApplication::screenAt(button.center())) {
        const QRect available = screen->availableGeometry();
        if (position.y() + height() > available.bottom() &&
            button.top() - anchorGap - height() >= available.top()) {
            position.setY(button.top() - anchorGap - height());
        }
        // std::clamp needs its low bound no greater than its high one. The inner max ensures that
        // when the popup is wider than the screen, and then pins its left edge to the screen's.
        position.setX(std::clamp(position.x(), available.left(),
                                 std::max(available.left(), available.right() - width())));
    }
    move(position);
    show();
    // With the daily amount focused and selected, typing replaces it at once.
    m_dailyField->setFocus(Qt::PopupFocusReason);
    m_dailyField->selectAll();
}

// The flag is needed besides the disabled button, because Return reaches requestSave without going
// through the button.
void BudgetEditor::setSaving(bool saving) {
    m_saving = saving;
    m_save->setText(saving ? u"Enregistrement…"_s : u"Enregistrer"_s);
    m_save->setEnabled(!saving);
}

QString BudgetEditor::alertLabel() const {
    return m_alert->valueText();
}

void BudgetEditor::requestSave() {
    if (m_saving) {
        return;
    }
    // A field still being typed in counts with what it reads as now.
    emit saveRequested(daily(), monthly(), alert());
}

// Return and the keypad's Enter arrive here when the focused child leaves them unhandled. Other
// keys must go on to the base class, which closes a popup on Escape.
void BudgetEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        requestSave();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Hiding is the common end of every way to close, so closed is emitted here rather than at each of
// them.
void BudgetEditor::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit closed();
}

void BudgetEditor::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.fillRect(rect(), tokens.color(ColorRole::floatSolid));
    painter.setPen(tokens.color(ColorRole::border));
    // A one-pixel outline drawn on the full rectangle would put its right and bottom edges just
    // outside the widget, hence one pixel less on each.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace parlane
