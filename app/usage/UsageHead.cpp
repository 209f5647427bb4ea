/*
 * Builds the head of the usage page, a title row with a refresh button and a row of filters, and
 * keeps the filters and the UsageViewModel in step. A choice made in a picker goes to the model
 * through the handlers of connectPickers(); the model's change signals come back through the show
 * methods, which write its state into the widgets. Those writes can fire the pickers' own signals,
 * so m_showing is raised around them and the handlers then leave the model alone. Refreshing is
 * only announced by a signal, not done here.
 */
#include "usage/UsageHead.h"

#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/SegmentedControl.h"
#include "design/TokenLabel.h"
#include "models/Provider.h"
#include "usage/UsageParts.h"
#include "usage/UsageViewModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// Returned without a parent: adding it to the layout of m_days gives it one. The display format is
// set from the same locale as the picker, so typed and shown days follow one form.
QDateEdit* dayPicker(const QString& name) {
    auto* picker = new QDateEdit;
    picker->setCalendarPopup(true);
    picker->setLocale(usageLocale());
    picker->setDisplayFormat(usageLocale().dateFormat(QLocale::ShortFormat));
    picker->setAccessibleName(name);
    return picker;
}

} // namespace

// The model is held by reference and must outlive the head. Both rows are built before the show
// methods, which use their widgets, and the pickers are connected last, so the first fill reaches
// no handler.
UsageHead::UsageHead(UsageViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(buildTitleRow());
    column->addLayout(buildFilterRow());
    showPeriod();
    showDays();
    showProvider();
    showLoading();
    connectPickers();
}

QLayout* UsageHead::buildTitleRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(UsageParts::text(u"Utilisation"_s, FontRole::title, ColorRole::text));
    auto* subtitle =
        new ElidedLabel(u"Ce que coûtent tes requêtes, par route, par modèle et par conversation — chaque "
                        "montant dit s'il est facturé ou estimé."_s,
                        2);
    subtitle->setFont(DesignTokens::font(FontRole::body));
    subtitle->setColorRole(ColorRole::text2);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    row->addSpacing(12);
    m_loading = UsageParts::text(u"Actualisation…"_s, FontRole::label, ColorRole::muted);
    row->addWidget(m_loading, 0, Qt::AlignTop);
    // The button is kept in a member because showLoading() disables it during a load.
    m_refresh = new IconButton(u"arrow.clockwise"_s, u"Actualiser"_s, IconButton::Role::none,
                               [this] { emit refreshRequested(); });
    m_refresh->setObjectName(u"usage-refresh"_s);
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    return row;
}

QLayout* UsageHead::buildFilterRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    m_period = new SegmentedControl(u"Période"_s);
    m_period->setObjectName(u"usage-period"_s);
    for (UsageViewModel::Period period : UsageViewModel::allPeriods()) {
        // The key is what showPeriod() selects by, while the handler in connectPickers() gets an
        // index into allPeriods(). The segments must therefore be added in that list's order, with
        // none skipped.
        m_period->addSegment(UsageViewModel::rawValue(period), UsageViewModel::label(period));
    }
    row->addWidget(m_period);

    // Both day pickers and their captions share one widget, so showPeriod() can hide or show them
    // together.
    m_days = new QWidget;
    auto* days = new QHBoxLayout(m_days);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(6);
    m_from = dayPicker(u"Du"_s);
    m_from->setObjectName(u"usage-from"_s);
    m_to = dayPicker(u"au"_s);
    m_to->setObjectName(u"usage-to"_s);
    days->addWidget(UsageParts::text(u"Du"_s, FontRole::body, ColorRole::text2));
    days->addWidget(m_from);
    days->addSpacing(4);
    days->addWidget(UsageParts::text(u"au"_s, FontRole::body, ColorRole::text2));
    days->addWidget(m_to);
    row->addWidget(m_days);
    row->addStretch(1);
    row->addSpacing(8);

    m_provider = new QComboBox;
    m_provider->setObjectName(u"usage-provider"_s);
    m_provider->setAccessibleName(u"Fournisseur"_s);
    // The empty id stands for all providers. It must stay the first item, since showProvider()
    // falls back to index 0.
    m_provider->addItem(u"Tous les fournisseurs"_s, QString());
    for (const QString& id : Provider::known()) {
        // The id travels as item data and is what the model receives; the display name is only the
        // visible text.
        m_provider->addItem(Provider::displayName(id), id);
    }
    m_provider->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(m_provider);
    return row;
}

// Each handler checks m_showing, so only changes that do not come from a show method are passed on
// to the model.
void UsageHead::connectPickers() {
    connect(m_period, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        if (!m_showing) {
            m_model.setPeriod(UsageViewModel::allPeriods().value(index));
        }
    });
    connect(m_from, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (!m_showing) {
            m_model.setCustomFrom(day);
        }
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (!m_showing) {
            m_model.setCustomTo(day);
        }
    });
    connect(m_provider, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing) {
            m_model.setProvider(m_provider->itemData(index).toString());
        }
    });
    // The way back: a change made to the model elsewhere also reaches the widgets. Either custom
    // day refreshes both pickers, because each one bounds the other.
    connect(&m_model, &UsageViewModel::periodChanged, this, &UsageHead::showPeriod);
    connect(&m_model, &UsageViewModel::customFromChanged, this, &UsageHead::showDays);
    connect(&m_model, &UsageViewModel::customToChanged, this, &UsageHead::showDays);
    connect(&m_model, &UsageViewModel::providerChanged, this, &UsageHead::showProvider);
    connect(&m_model, &UsageViewModel::loadingChanged, this, &UsageHead::showLoading);
}

void UsageHead::showPeriod() {
    m_showing = true;
    m_period->setCurrentKey(UsageViewModel::rawValue(m_model.period()));
    // The day pickers matter only for the custom period and are hidden for the others.
    m_days->setVisible(m_model.period() == UsageViewModel::Period::custom);
    m_showing = false;
}

void UsageHead::showDays() {
    // Raised before the limits are set, not just the dates: narrowing a range can move the
    // picker's date and emit dateChanged.
    m_showing = true;
    const QDate from = m_model.customFrom();
    const QDate to = m_model.customTo();
    // "Du" goes up to the last day; "au" from the first day up to today, or to the first day itself
    // when the clock was set back behind it (a range never ends before it starts).
    m_from->setMaximumDate(to);
    // Set after its limit, because QDateEdit keeps dates within the current range. If the range
    // moves from May to June, the old maximum in May would hold back a first day in June. The last
    // day below follows the same order.
    m_from->setDate(from);
    m_to->setDateRange(from, std::max(QDate::currentDate(), from));
    m_to->setDate(to);
    m_showing = false;
}

void UsageHead::showProvider() {
    m_showing = true;
    const int index = m_provider->findData(m_model.provider());
    // findData() gives -1 for an id that is not in the list, which would leave the box blank; the
    // first item is shown instead.
    m_provider->setCurrentIndex(std::max(0, index));
    m_showing = false;
}

// Needs no m_showing, as neither the label nor the button writes to the model. Disabling the
// button prevents a second refresh request from it while one load is running.
void UsageHead::showLoading() {
    m_loading->setVisible(m_model.loading());
    m_refresh->setEnabled(!m_model.loading());
}

} // namespace parlane
