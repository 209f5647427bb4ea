#include "usage/BudgetEditor.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/FormControls.h"
#include "design/TokenLabel.h"
#include "usage/SpendingGauge.h"
#include "usage/UsageViewModel.h"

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

constexpr int sliderStep = 5;
constexpr int anchorGap = 6;

// One line of text with digits of equal width, right-aligned in its box.
class FigureLabel : public QWidget {
public:
    FigureLabel(std::function<QString()> text, int width, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text)) {
        setFixedSize(width, int(std::ceil(QFontMetricsF(DesignTokens::font(FontRole::body)).height())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(DesignTokens::shared().color(ColorRole::text));
        FigureText::draw(painter, QRectF(rect()), m_text(), DesignTokens::font(FontRole::body),
                         Qt::AlignRight);
    }

private:
    std::function<QString()> m_text;
};

QLocale fieldLocale() {
    QLocale locale = usageLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

BudgetEditor::BudgetEditor(const UsageReport::Spending::Limits& limits, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_daily(limits.dailyLimitUsd)
    , m_monthly(limits.monthlyLimitUsd)
    , m_alert(limits.alertAtPercent) {
    setObjectName(u"usage-budget-editor"_s);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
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
    m_dailyField = limitField(m_daily, &m_daily);
    m_dailyField->setAccessibleName(u"Limite quotidienne"_s);
    m_monthlyField = limitField(m_monthly, &m_monthly);
    m_monthlyField->setAccessibleName(u"Limite mensuelle"_s);
    grid->addWidget(rowLabel(u"Limite quotidienne"_s), 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(withUnit(m_dailyField, dollar()), 0, 1);
    grid->addWidget(rowLabel(u"Limite mensuelle"_s), 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(withUnit(m_monthlyField, dollar()), 1, 1);

    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setAccessibleName(u"Seuil d'alerte"_s);
    m_slider->setRange(10 / sliderStep, 100 / sliderStep);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setFixedWidth(sliderWidth);
    // The slider shows the nearest step it has; the threshold itself changes only when it moves.
    const double position = std::isfinite(m_alert) ? std::round(m_alert / sliderStep) : m_slider->maximum();
    m_slider->setValue(int(std::clamp(position, double(m_slider->minimum()), double(m_slider->maximum()))));
    m_alertValue = new FigureLabel([this] { return alertLabel(); }, valueWidth, this);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_alert = value * sliderStep;
        m_alertValue->update();
    });
    auto* alertRow = new QHBoxLayout;
    alertRow->setSpacing(8);
    alertRow->addWidget(m_slider);
    alertRow->addWidget(m_alertValue);
    grid->addWidget(rowLabel(u"Alerte à"_s), 2, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(alertRow, 2, 1);
    column->addLayout(grid);

    auto* note = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label));
    note->setPlainText(u"0 = pas de limite. La facturation du fournisseur fait foi."_s);
    column->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save = new QPushButton(u"Enregistrer"_s);
    m_save->setObjectName(u"usage-save-budget"_s);
    FormControls::stylePrimaryButton(m_save, 30);
    m_save->setMinimumWidth(132);
    connect(m_save, &QPushButton::clicked, this, &BudgetEditor::requestSave);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QLineEdit* BudgetEditor::limitField(double value, double* target) {
    auto* field = new QLineEdit(amountText(value));
    FormControls::styleField(field);
    field->setFixedWidth(fieldWidth);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(field, &QLineEdit::textEdited, this, [target](const QString& text) {
        if (const std::optional<double> read = parseAmount(text)) {
            *target = *read;
        }
    });
    // Leaving the field shows what it holds: a text that did not read falls back to the last number.
    connect(field, &QLineEdit::editingFinished, this,
            [field, target] { field->setText(amountText(*target)); });
    return field;
}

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
        position.setX(std::clamp(position.x(), available.left(),
                                 std::max(available.left(), available.right() - width())));
    }
    move(position);
    show();
    m_dailyField->setFocus(Qt::PopupFocusReason);
    m_dailyField->selectAll();
}

void BudgetEditor::setSaving(bool saving) {
    m_saving = saving;
    m_save->setText(saving ? u"Enregistrement…"_s : u"Enregistrer"_s);
    m_save->setEnabled(!saving);
}

QString BudgetEditor::alertLabel() const {
    return SpendingGauge::alertText(m_alert) + u" %"_s;
}

std::optional<double> BudgetEditor::parseAmount(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = fieldLocale().toDouble(trimmed, &ok);
    if (!ok) {
        value = QLocale::c().toDouble(trimmed, &ok);
    }
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Two decimals at most, as the field shows them; amounts too large for cents stay as they are.
    return std::abs(value) < 1e15 ? std::round(value * 100) / 100 : value;
}

QString BudgetEditor::amountText(double value) {
    QString text = fieldLocale().toString(value, 'f', 2);
    const QString point = fieldLocale().decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(point)) {
            text.chop(point.size());
        }
    }
    return text;
}

void BudgetEditor::requestSave() {
    if (m_saving) {
        return;
    }
    // A field still being typed in counts with what it reads as now.
    for (auto [field, target] : {std::pair{m_dailyField, &m_daily}, std::pair{m_monthlyField, &m_monthly}}) {
        if (const std::optional<double> read = parseAmount(field->text())) {
            *target = *read;
        }
    }
    emit saveRequested(m_daily, m_monthly, m_alert);
}

void BudgetEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        requestSave();
        return;
    }
    QFrame::keyPressEvent(event);
}

void BudgetEditor::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit closed();
}

void BudgetEditor::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.fillRect(rect(), tokens.color(ColorRole::floatSolid));
    painter.setPen(tokens.color(ColorRole::border));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace parlane
