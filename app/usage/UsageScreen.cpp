/*
 * Shows the usage page and keeps it in step with its view model. Choices in the head change the
 * model, whose signals start a load; the load's progress, error and report come back as signals
 * that showError() and showBody() turn into a banner and a body. The body is replaced as a whole,
 * and only when its kind changes or a new report arrives. The limits editor is a separate popup
 * whose callbacks carry the number of the opening they belong to, so that late ones can be told
 * apart. Widgets that may be the sender of the current signal are hidden and deleted later, not at
 * once.
 */
#include "usage/UsageScreen.h"

#include "catalog/CatalogStore.h"
#include "design/Banner.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "shell/WindowModel.h"
#include "usage/BudgetCard.h"
#include "usage/BudgetEditor.h"
#include "usage/UsageHead.h"
#include "usage/UsageParts.h"
#include "usage/UsageReportView.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// The scrolling page: the window background, and the column centred in it, as wide as the page up to
// its maximum, as tall as its content at that width.
class Page : public QWidget {
public:
    Page(QWidget* column, int maximumWidth)
        : m_column(column)
        , m_maximumWidth(maximumWidth) {
        // The column is a plain child without a layout around it, so its geometry is set by hand
        // in placeColumn().
        column->setParent(this);
        // The scroll area asks the size policy, not hasHeightForWidth(), whether to make the page as
        // tall as its width needs: without it, the page keeps the viewport's height and cuts the column.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return columnHeight(columnWidth(width)); }
    QSize sizeHint() const override { return QSize(m_column->sizeHint().width(), heightForWidth(width())); }
    // The minimum height is left at 0; the height the page really needs comes from
    // heightForWidth().
    QSize minimumSizeHint() const override { return QSize(m_column->minimumSizeHint().width(), 0); }

protected:
    bool event(QEvent* event) override {
        // The column's layout changed: place it again and tell the scroll area the height changed.
        if (event->type() == QEvent::LayoutRequest) {
            placeColumn();
            updateGeometry();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override { placeColumn(); }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
    }

private:
    int columnWidth(int width) const {
        // The column's own minimum is applied last and wins over both limits. With a maximum of
        // 1180, a page of 1600 gives 1180 and a page of 800 gives 800; with a column minimum of
        // 500, a page of 400 still gives 500.
        return std::max(std::min(width, m_maximumWidth), m_column->minimumSizeHint().width());
    }
    int columnHeight(int width) const {
        return m_column->hasHeightForWidth() ? m_column->heightForWidth(width)
                                             : m_column->sizeHint().height();
    }
    void placeColumn() {
        const int width = columnWidth(this->width());
        // A page of 1600 with a column of 1180 puts the column at x = 210. When the column is
        // wider than the page the difference is negative, and the 0 keeps its left edge visible.
        m_column->setGeometry(std::max(0, (this->width() - width) / 2), 0, width, columnHeight(width));
    }

    QWidget* m_column;
    int m_maximumWidth;
};

} // namespace

UsageScreen::UsageScreen(UsageViewModel::Services services, WindowModel& window, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_window(window)
    , m_model(new UsageViewModel(this)) {
    // The order counts: showBody() inserts into the column that buildPage() creates. The body
    // starts as noData, the same state showBody() finds before any load, and it is m_bodyBuilt
    // being false that makes it build the placeholder anyway.
    buildPage();
    connectModel();
    showBody();
}

UsageScreen::~UsageScreen() {
    // The popup is ours: it goes first, without telling a half-destroyed screen it closed.
    if (m_editor) {
        m_editor->disconnect(this);
        delete m_editor;
    }
}

void UsageScreen::buildPage() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"usage-screen"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // With the bar always present, the width left for the page does not depend on how tall the
    // report is, so the column does not reflow when a body is swapped.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(m_scroll);

    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    m_column->setSpacing(16);
    m_head = new UsageHead(*m_model);
    connect(m_head, &UsageHead::refreshRequested, this, &UsageScreen::reload);
    m_column->addWidget(m_head);
    // This stretch has to stay the last item: it takes up spare height, and showBody() places the
    // body just before it.
    m_column->addStretch(1);
    m_scroll->setWidget(new Page(column, columnMaximumWidth));
}

void UsageScreen::connectModel() {
    connect(m_model, &UsageViewModel::periodChanged, this, &UsageScreen::reload);
    connect(m_model, &UsageViewModel::providerChanged, this, &UsageScreen::reload);
    // The days can also change while another period is selected; they do not affect that period's
    // report, so no load is started.
    const auto reloadCustom = [this] {
        if (m_model->period() == UsageViewModel::Period::custom) {
            reload();
        }
    };
    connect(m_model, &UsageViewModel::customFromChanged, this, reloadCustom);
    connect(m_model, &UsageViewModel::customToChanged, this, reloadCustom);
    connect(m_model, &UsageViewModel::errorChanged, this, &UsageScreen::showError);
    // The body depends on the error too: without a report, an error leaves it empty in place of
    // the placeholder.
    connect(m_model, &UsageViewModel::errorChanged, this, &UsageScreen::showBody);
    connect(m_model, &UsageViewModel::loadingChanged, this, &UsageScreen::showBody);
    connect(m_model, &UsageViewModel::reportChanged, this, [this] {
        // Going from one report to the next leaves the state at Body::report, so without this
        // reset showBody() would return early and keep the old figures.
        m_bodyBuilt = false; // a new report: its sections are built anew
        showBody();
    });
    connect(m_model, &UsageViewModel::savingBudgetChanged, this, [this] {
        if (m_editor) {
            m_editor->setSaving(m_model->savingBudget());
        }
    });
}

void UsageScreen::reload() {
    m_model->load(m_services.api);
}

void UsageScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // This runs on every show, not just the first. A screen shown again while it still has no
    // report tries once more; one that has a report or a running load is left as it is.
    if (!m_model->report() && !m_model->loading()) {
        reload();
    }
}

void UsageScreen::showError() {
    if (m_banner != nullptr) {
        // Its own "Réessayer" may be what cleared the error: it goes from the event loop.
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    if (const std::optional<QString>& error = m_model->error()) {
        m_banner = new Banner(Banner::Kind::error, u"Impossible de charger l'utilisation : "_s + *error,
                              u"Réessayer"_s, [this] { reload(); });
        m_banner->setObjectName(u"usage-error"_s);
        // Index 1 is directly under the head, above the body and above an old banner that is
        // hidden but not yet deleted.
        m_column->insertWidget(1, m_banner);
    }
}

void UsageScreen::showBody() {
    // The order sets the priority. A report comes first, so a refresh keeps the old figures on
    // screen while it runs; loading comes before error, so a retry shows the loading line.
    const Body state = m_model->report()    ? Body::report
                       : m_model->loading() ? Body::loading
                       : m_model->error()   ? Body::nothing
                                            : Body::noData;
    // During a refresh the loading signals arrive with the state still at report; returning here
    // keeps the existing sections.
    if (state == m_bodyState && m_bodyBuilt) {
        return;
    }
    m_bodyState = state;
    m_bodyBuilt = true;
    if (m_bodyWidget != nullptr) {
        m_bodyWidget->hide();
        m_bodyWidget->deleteLater(); // a row of the old report may be the sender of what led here
    }
    // Both pointers are cleared before the switch because Body::nothing returns without setting
    // them; otherwise the next call would use a widget already due for deletion.
    m_bodyWidget = nullptr;
    m_reportView = nullptr;
    switch (state) {
    case Body::loading: {
        auto* text = UsageParts::text(u"Chargement de l'utilisation…"_s, FontRole::body, ColorRole::muted);
        text->setAlignment(Qt::AlignCenter);
        text->setMinimumHeight(placeholderHeight);
        m_bodyWidget = text;
        break;
    }
    case Body::nothing:
        return;
    case Body::noData: {
        auto* empty = new EmptyStateView(u"chart.bar.xaxis"_s, u"Aucune donnée"_s);
        empty->setMinimumHeight(placeholderHeight);
        m_bodyWidget = empty;
        break;
    }
    case Body::report: {
        m_reportView =
            new UsageReportView(*m_model->report(), m_services.catalog, QDateTime::currentDateTimeUtc());
        connect(m_reportView, &UsageReportView::editBudgetRequested, this, &UsageScreen::openBudgetEditor);
        connect(m_reportView, &UsageReportView::openConversationRequested, this,
                &UsageScreen::openConversation);
        m_bodyWidget = m_reportView;
        break;
    }
    }
    // The position just before the stretch holds with or without a banner: head and stretch give
    // index 1, head, banner and stretch give index 2.
    m_column->insertWidget(m_column->count() - 1, m_bodyWidget);
}

BudgetEditor* UsageScreen::budgetEditor() const {
    return m_editor;
}

void UsageScreen::openBudgetEditor() {
    if (!m_model->report() || m_reportView == nullptr) {
        return;
    }
    // The old editor is closed before the number goes up, so a closed signal sent while it hides
    // still matches and editorClosed() clears it.
    closeBudgetEditor();
    const quint64 presentation = ++m_presentation;
    m_editor = new BudgetEditor(m_model->report()->spending.limits, this);
    // A save started from an earlier opening may still be running, so the new editor takes over
    // the current saving state.
    m_editor->setSaving(m_model->savingBudget());
    connect(m_editor, &BudgetEditor::saveRequested, this,
            [this, presentation](double daily, double monthly, double alert) {
                save(presentation, daily, monthly, alert);
            });
    connect(m_editor, &BudgetEditor::closed, this, [this, presentation] { editorClosed(presentation); });
    m_showBudgetEditor = true;
    m_editor->popupAt(m_reportView->budgetCard()->editButton());
}

void UsageScreen::closeBudgetEditor() {
    // This only hides the popup; the flag and the pointer are reset in editorClosed(), when the
    // editor reports that it closed.
    if (m_editor) {
        m_editor->hide();
    }
}

void UsageScreen::editorClosed(quint64 presentation) {
    // If opening 1 reports its closing after opening 2 has begun, 1 differs from 2 and the new
    // editor stays.
    if (presentation != m_presentation) {
        return;
    }
    m_showBudgetEditor = false;
    if (m_editor) {
        // The editor is the sender of the signal being handled, so it must outlive this call.
        m_editor->deleteLater();
        m_editor = nullptr;
    }
}

void UsageScreen::save(quint64 presentation, double daily, double monthly, double alert) {
    // The answer can come after the screen is gone; the guarded pointer is tested before any
    // member is read. A failed save leaves the editor open with what was typed.
    QPointer<UsageScreen> self(this);
    m_model->saveBudget(m_services, daily, monthly, alert, [self, presentation](bool saved) {
        // Only the presentation that asked for the save closes: a later one keeps its edits.
        if (self && saved && self->m_showBudgetEditor && self->m_presentation == presentation) {
            self->closeBudgetEditor();
        }
    });
}

void UsageScreen::openConversation(const QString& id) {
    // The queued call captures the window and a copy of the id but not the screen, which may no
    // longer exist when it runs.
    QPointer<WindowModel> window(&m_window);
    QMetaObject::invokeMethod(
        &m_window,
        [window, id] {
            if (window) {
                window->setDestination(Destination::chat(id));
            }
        },
        Qt::QueuedConnection);
}

} // namespace parlane
