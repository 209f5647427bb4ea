/*
 * Builds the editor of one project as a fixed header row over a scrolling form, both fed by one
 * ProjectDetailModel that this widget owns. The buttons, the export menu and the save shortcut
 * call request methods on the model, and its draft, project and busy signals come back to
 * updateHeader(), which refreshes the header. The header is measured during construction at three
 * degrees of reduction, and a resize then picks the fullest one that fits. The project's contents
 * are loaded on the first show, not at construction.
 */
#include "library/ProjectDetail.h"

#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"
#include "library/DeleteConfirmation.h"
#include "library/ProjectColorPicker.h"
#include "library/ProjectDetailForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

constexpr int kProjectDetailDot = 12;

// The header's dot, in the working copy's colour.
class ColorDot : public QWidget {
public:
    // Keeps a reference, so the model must outlive the dot. The dot connects to no signal itself:
    // a new colour reaches the screen through the update() call in ProjectDetail::updateHeader().
    ColorDot(const ProjectDetailModel& model, QWidget* parent)
        : QWidget(parent)
        , m_model(model) {
        setFixedSize(kProjectDetailDot, kProjectDetailDot);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Read from the draft at paint time, so a colour that is picked but not yet saved already
        // shows here.
        painter.setBrush(ProjectColorPicker::displayColor(m_model.draft().color));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    const ProjectDetailModel& m_model;
};

// The text2 colour is baked into the pixmap when it is made, so an icon cannot follow a palette
// change by itself. Callers therefore build it inside a callback given to TokenPalette::follow.
QIcon symbol(const QString& name) {
    return QIcon(IconTable::pixmap(name, 16, DesignTokens::shared().color(ColorRole::text2), 2.0));
}

} // namespace

ProjectDetail::ProjectDetail(const Project& project, const ProjectServices& services, ProjectDetailHost host,
                             WindowModel* window, QWidget* parent)
    : QWidget(parent)
    , m_model(new ProjectDetailModel(project, services, std::move(host), window, this)) {
    setObjectName(QStringLiteral("project-detail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Hairline(this));

    // Created without a parent: setWidget() below hands the form to the scroll area, which then
    // owns it.
    m_form = new ProjectDetailForm(*m_model, services.catalog);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_form);
    column->addWidget(m_scroll, 1);
    // Narrower than its header with both buttons reduced to their symbol, or than the form, the
    // detail is not laid out: the screen scrolls sideways instead.
    for (int iconOnly = 0; iconOnly <= 2; ++iconOnly) {
        // Each call leaves the buttons in the style it measured, so after the loop both show their
        // symbol alone until fitHeader() gives back the labels that fit. All three widths must be
        // in the list before fitHeader() indexes it.
        m_headerWidths.append(headerWidth(iconOnly));
    }
    fitHeader();
    // The wider need wins: with a header of 390, a form of 420 and a scroll bar of 14, the minimum
    // is max(390, 434) = 434. The bar is counted even while hidden, so its appearance does not
    // squeeze the form, which has no horizontal bar to fall back on.
    setMinimumWidth(std::max(m_headerWidths.last(), m_form->minimumSizeHint().width() +
                                                        m_scroll->verticalScrollBar()->sizeHint().width()));

    auto* save = new QShortcut(QKeySequence::Save, this);
    // Fires while the focus is on the detail or any widget inside it, such as a text field of the
    // form.
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        // The shortcut does not go through the save button, so the button's disabled state does
        // not stop it and the condition is tested again here.
        if (m_model->canSave()) {
            m_model->requestSave();
        }
    });

    connect(m_model, &ProjectDetailModel::draftChanged, this, &ProjectDetail::updateHeader);
    connect(m_model, &ProjectDetailModel::projectChanged, this, &ProjectDetail::updateHeader);
    connect(m_model, &ProjectDetailModel::busyChanged, this, &ProjectDetail::updateHeader);
    // The signals above report later changes only; this call fills the header for the first time.
    updateHeader();
}

QWidget* ProjectDetail::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    m_headerRow = row;
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);

    m_dot = new ColorDot(*m_model, header);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);

    m_title = new ElidedLabel(QString(), 1, header);
    m_title->setObjectName(QStringLiteral("project-title"));
    QFont titleFont = DesignTokens::font(FontRole::title);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    // The title takes the spare width through its stretch of 1. This floor enters each width
    // measured by headerWidth(), so button labels give way before the title shrinks below 80.
    m_title->setMinimumWidth(80);
    row->addWidget(m_title, 1, Qt::AlignVCenter);

    m_progress = new ActivityIndicator(14, header);
    row->addWidget(m_progress, 0, Qt::AlignVCenter);

    m_newConversation = new QToolButton(header);
    m_newConversation->setObjectName(QStringLiteral("project-new-conversation"));
    m_newConversation->setText(QStringLiteral("Nouvelle conversation dans ce projet"));
    m_newConversation->setToolTip(QStringLiteral("Nouvelle conversation dans ce projet"));
    TokenPalette::follow(m_newConversation, [this] {
        m_newConversation->setIcon(symbol(QStringLiteral("square.and.pencil")));
    });
    m_newConversation->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newConversation->setAutoRaise(true);
    connect(m_newConversation, &QToolButton::clicked, m_model, &ProjectDetailModel::requestNewConversation);
    row->addWidget(m_newConversation);

    m_export = new QToolButton(header);
    m_export->setObjectName(QStringLiteral("project-export"));
    m_export->setText(QStringLiteral("Exporter"));
    m_export->setToolTip(QStringLiteral("Exporter"));
    TokenPalette::follow(m_export,
                         [this] { m_export->setIcon(symbol(QStringLiteral("square.and.arrow.up"))); });
    m_export->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once; the button has no action of its own, as a format must be
    // chosen first.
    m_export->setPopupMode(QToolButton::InstantPopup);
    m_export->setAutoRaise(true);
    auto* menu = new QMenu(m_export);
    menu->addAction(QStringLiteral("Markdown (.md)"), m_model,
                    [this] { m_model->requestExport(QStringLiteral("md")); });
    menu->addAction(QStringLiteral("JSON (.json)"), m_model,
                    [this] { m_model->requestExport(QStringLiteral("json")); });
    m_export->setMenu(menu);
    row->addWidget(m_export);

    // Goes through confirmDelete(), so the model is asked to delete only once the confirmation
    // calls back.
    m_delete = new IconButton(
        QStringLiteral("trash"), QStringLiteral("Supprimer le projet"), IconButton::Role::destructive,
        [this] { confirmDelete(); }, header);
    m_delete->setObjectName(QStringLiteral("project-delete"));
    row->addWidget(m_delete);

    m_save = new QPushButton(QStringLiteral("Enregistrer"), header);
    m_save->setObjectName(QStringLiteral("project-save"));
    PlainText::setToolTip(m_save, QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));
    FormControls::stylePrimaryButton(m_save, 28);
    connect(m_save, &QPushButton::clicked, m_model, &ProjectDetailModel::requestSave);
    row->addWidget(m_save);
    return header;
}

// Measures by really switching the buttons' styles and asking the layout for its minimum. The
// styles stay changed afterwards, so a caller must follow with fitHeader().
int ProjectDetail::headerWidth(int iconOnly) {
    m_newConversation->setToolButtonStyle(iconOnly >= 1 ? Qt::ToolButtonIconOnly
                                                        : Qt::ToolButtonTextBesideIcon);
    m_export->setToolButtonStyle(iconOnly >= 2 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // Drops the sizes the layout has cached, which would otherwise still belong to the previous
    // button style.
    m_headerRow->invalidate();
    return m_headerRow->minimumSize().width();
}

void ProjectDetail::fitHeader() {
    int iconOnly = 0;
    // Stops at the first width that fits, or at 2 when none does. With widths of 700, 480 and 390,
    // a detail 500 wide fails 700 and passes 480, so iconOnly is 1: the new conversation loses its
    // label and the export keeps it.
    while (iconOnly < 2 && width() < m_headerWidths[iconOnly]) {
        ++iconOnly;
    }
    const auto style = [](bool reduced) {
        return reduced ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
    };
    // Touched only when the style differs, so the many resize events of a drag do not each trigger
    // a new layout.
    if (m_newConversation->toolButtonStyle() != style(iconOnly >= 1)) {
        m_newConversation->setToolButtonStyle(style(iconOnly >= 1));
    }
    if (m_export->toolButtonStyle() != style(iconOnly >= 2)) {
        m_export->setToolButtonStyle(style(iconOnly >= 2));
    }
}

void ProjectDetail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeader();
}

void ProjectDetail::setProject(const Project& project) {
    m_model->setProject(project);
}

void ProjectDetail::confirmDelete() {
    // The model is a child of this widget and may be gone when the callback runs. The QPointer is
    // then null and the confirmation does nothing.
    const QPointer<ProjectDetailModel> model(m_model);
    DeleteConfirmation::open(
        this, DeleteConfirmation::title(QStringLiteral("Supprimer le projet"), m_model->project().name),
        QStringLiteral("Les fichiers et les souvenirs du projet sont supprimés définitivement. "
                       "Ses conversations sont conservées, détachées du projet."),
        QStringLiteral("Supprimer le projet"), [model] {
            if (model) {
                model->requestDelete();
            }
        });
}

void ProjectDetail::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_loadStarted) {
        // Set before the call, so hiding and showing the detail again does not start a second
        // load.
        m_loadStarted = true;
        m_model->loadContents();
    }
}

void ProjectDetail::updateHeader() {
    m_dot->update();
    // The title comes from the project, not the draft, so typing a new name leaves it unchanged
    // until the model's project changes.
    m_title->setText(m_model->project().name);
    const bool busy = m_model->busy();
    m_progress->setVisible(busy);
    m_newConversation->setEnabled(!busy);
    m_export->setEnabled(!busy);
    m_save->setEnabled(m_model->canSave());
}

} // namespace parlane
