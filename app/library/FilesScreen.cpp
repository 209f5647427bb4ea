/*
 * Builds the files screen and wires it to its view model: the header and upload rows sit above a
 * stack of four pages, one of which shows at a time. Clicks, menus and drops call the model, and
 * its change signals come back here to refresh the rows, switch the page or open a dialog. Dialogs
 * open without blocking, so their answers reach the model later, through callbacks. buildContent
 * has to run before the constructor connects the signals, because it creates the table model they
 * use. The view model is started at the first show, not at construction.
 */
#include "library/FilesScreen.h"

#include "catalog/CatalogStore.h"
#include "chat/AttachmentPreview.h"
#include "chat/DropHighlight.h"
#include "chat/OpenFilesDialog.h"
#include "design/ActivityIndicator.h"
#include "design/AlertDialog.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/Hairline.h"
#include "design/TableColumns.h"
#include "design/ToastCenter.h"
#include "library/FilesHeader.h"
#include "library/FilesRowDelegate.h"
#include "library/FilesTableModel.h"
#include "library/FilesTexts.h"
#include "library/FilesUploadRows.h"
#include "library/FilesViewModel.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"

#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

// Qt reads a single & in a button text as the mark of a shortcut key, so each one is doubled: a
// project named R&D becomes R&&D and shows as R&D.
QString menuText(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

// The factory holds only a pointer to the environment, which must therefore stay alive as long as
// a screen can still be created.
void FilesScreen::install(AppEnvironment& environment) {
    AppEnvironment* shared = &environment;
    LibraryScreen::setScreenFactory(LibrarySection::files, [shared](WindowModel&, QWidget* parent) {
        return new FilesScreen(*shared, parent);
    });
}

// The model comes first because the header, the upload rows and the delegate are all built from
// it. It is a child of the screen and is destroyed with it.
FilesScreen::FilesScreen(AppEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new FilesViewModel({environment.api(), environment.catalog(), environment.toasts(),
                                  environment.files(), environment.preferences(), environment.clock()},
                                 this)) {
    setObjectName(QStringLiteral("files-screen"));
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new FilesHeader(*m_model, environment.catalog(), this);
    column->addWidget(m_header);
    m_uploadRows = new FilesUploadRows(m_model->uploads(), this);
    column->addWidget(m_uploadRows);
    column->addWidget(new Hairline(this));
    column->addWidget(buildContent(), 1);
    m_dropHighlight = new DropHighlight(this);

    connect(m_header, &FilesHeader::importRequested, this, &FilesScreen::openImporter);
    connect(m_model, &FilesViewModel::filesChanged, this, [this] {
        m_rows->setFiles(m_model->files());
        updateContent();
    });
    connect(m_model, &FilesViewModel::statusChanged, this, &FilesScreen::updateContent);
    connect(m_model, &FilesViewModel::queryChanged, this, &FilesScreen::updateContent);
    connect(m_model, &FilesViewModel::projectFilterChanged, this, &FilesScreen::updateContent);
    // A file becoming busy changes its controls but not its row data, so only the actions column
    // is announced as changed.
    connect(m_model, &FilesViewModel::busyChanged, m_rows, &FilesTableModel::refreshActions);
    connect(m_model, &FilesViewModel::previewChanged, this, &FilesScreen::showPreview);
    connect(m_model, &FilesViewModel::deletingChanged, this, &FilesScreen::showDeleteDialog);
    connect(m_model, &FilesViewModel::droppedChanged, this, &FilesScreen::showDropDialog);
    updateContent();
}

FilesScreen::~FilesScreen() = default;

QWidget* FilesScreen::buildContent() {
    m_stack = new QStackedWidget(this);

    m_loading = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    auto* spinner = new ActivityIndicator(20, m_loading);
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* waiting = new QLabel(QStringLiteral("Chargement des fichiers…"), m_loading);
    waiting->setForegroundRole(QPalette::PlaceholderText);
    loadingColumn->addWidget(waiting, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_stack->addWidget(m_loading);

    m_errorPage = new QWidget(m_stack);
    auto* errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setSpacing(10);
    errorColumn->addStretch(1);
    // The message starts empty; updateContent writes the load error into it when it brings this
    // page forward.
    m_error = new EmptyStateView(QStringLiteral("exclamationmark.triangle"),
                                 QStringLiteral("Bibliothèque inaccessible"), QString(), m_errorPage);
    m_error->setObjectName(QStringLiteral("files-error"));
    errorColumn->addWidget(m_error);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), m_errorPage);
    retry->setObjectName(QStringLiteral("files-retry"));
    connect(retry, &QPushButton::clicked, m_model, &FilesViewModel::requestReload);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_stack->addWidget(m_errorPage);

    // The table model gets origins through this callback and so needs no catalog of its own. The
    // project is looked up on demand, so a new name shows at the next repaint; an id the catalog
    // does not know gives nullopt.
    m_rows = new FilesTableModel(
        [this](const Attachment& file) {
            return FilesTexts::origin(file, [this](const QString& id) -> std::optional<QString> {
                const std::optional<Project> project = m_environment.catalog().project(id);
                return project ? std::optional(project->name) : std::nullopt;
            });
        },
        this);
    m_table = new QTableView(m_stack);
    m_table->setObjectName(QStringLiteral("files-list"));
    m_table->setModel(m_rows);
    // setItemDelegate does not take ownership, so the table is made the parent.
    m_delegate = new FilesRowDelegate(*m_model, m_table);
    m_table->setItemDelegate(m_delegate);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(false);
    // Without tracking, the viewport gets mouse moves only while a button is held.
    m_table->setMouseTracking(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(FilesRowDelegate::rowHeight);
    QHeaderView* columns = m_table->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    // Least, ideal and greatest widths, in the model's column order; below the least widths the
    // table scrolls sideways. The type column keeps room for its longest label written here.
    const int longestType =
        QFontMetrics(DesignTokens::font(FontRole::body)).horizontalAdvance(QStringLiteral("Image générée")) +
        2 * FilesRowDelegate::cellPadding;
    // With a label 84 wide the sum is 96, so the least and ideal widths are both 96. A sum of 52
    // gives 60 and 90, and one of 152 gives 130 for both. The least width thus stays at or below
    // the ideal, and the ideal at or below 130.
    const int typeMinimum = std::clamp(longestType, 60, 130);
    new TableColumns(m_table, {{180, 260, 0},
                               {typeMinimum, std::max(typeMinimum, 90), 130},
                               {50, 70, 90},
                               {40, 50, 60},
                               {110, 170, 0},
                               {90, 170, 0},
                               {60, 80, 110},
                               TableColumns::fixed(FilesRowDelegate::actionsWidth)});
    m_stack->addWidget(m_table);

    m_empty = new EmptyStateView(
        QStringLiteral("folder"), QStringLiteral("Aucun fichier"),
        QStringLiteral("Les pièces jointes de tes conversations apparaissent ici. Dépose des "
                       "fichiers sur cette fenêtre pour les ajouter à un projet."),
        m_stack);
    m_empty->setObjectName(QStringLiteral("files-empty"));
    m_stack->addWidget(m_empty);

    connect(m_delegate, &FilesRowDelegate::actionRequested, m_model, &FilesViewModel::perform);
    connect(m_table, &QTableView::customContextMenuRequested, this, &FilesScreen::openContextMenu);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The actions cell has its own controls, so a double click there must not open the file as
        // well.
        if (index.column() != FilesTableModel::actions) {
            m_model->openFirst(selectedIds());
        }
    });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QStringList ids = selectedIds();
        m_model->setSelection(QSet<QString>(ids.cbegin(), ids.cend()));
    });
    return m_stack;
}

// Picks the page by precedence. Until the model is loaded nothing else counts; after that, an
// error takes the page only when there are no files, so a failed reload leaves the listed files on
// screen.
FilesScreen::Content FilesScreen::content() const {
    if (!m_model->loaded()) {
        return Content::loading;
    }
    if (m_model->loadError() && m_model->files().isEmpty()) {
        return Content::error;
    }
    return m_model->files().isEmpty() ? Content::empty : Content::table;
}

void FilesScreen::updateContent() {
    switch (content()) {
    case Content::loading:
        m_stack->setCurrentWidget(m_loading);
        break;
    case Content::error:
        // content() answers error only when loadError() holds a value, so the optional can be
        // dereferenced here.
        m_error->messageLabel()->setText(*m_model->loadError());
        m_stack->setCurrentWidget(m_errorPage);
        break;
    case Content::table:
        m_stack->setCurrentWidget(m_table);
        break;
    case Content::empty:
        // A query outranks the project filter: searching inside a project that has no match gives
        // "Aucun fichier ne correspond", and the filter alone gives "Aucun fichier dans ce
        // projet".
        m_empty->titleLabel()->setText(!FilesTexts::trimmedQuery(m_model->query()).isEmpty()
                                           ? QStringLiteral("Aucun fichier ne correspond")
                                       : m_model->projectFilter()
                                           ? QStringLiteral("Aucun fichier dans ce projet")
                                           : QStringLiteral("Aucun fichier"));
        m_stack->setCurrentWidget(m_empty);
        break;
    }
}

// The selection model does not promise rows from top to bottom, so the ids are sorted by row:
// picking row 4 and then row 1 still puts the id of row 1 first. The context menu relies on this
// when it takes the first id.
QStringList FilesScreen::selectedIds() const {
    QStringList ids;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        ids.append(index.data(FilesTableModel::idRole).toString());
    }
    // In list order, so "the first selected file" is the first listed.
    std::sort(ids.begin(), ids.end(),
              [this](const QString& a, const QString& b) { return m_rows->rowOf(a) < m_rows->rowOf(b); });
    return ids;
}

// popup returns at once and the menu deletes itself when closed, so each action keeps its own copy
// of the id: the rows may have changed by the time it is triggered. With several files selected,
// the action goes to the first listed one.
void FilesScreen::openContextMenu(const QPoint& position) {
    const QStringList ids = selectedIds();
    const QList<FileMenuEntry> entries = m_model->menuFor(ids);
    if (entries.isEmpty()) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("files-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString id = ids.first();
    for (const FileMenuEntry& entry : entries) {
        if (entry.action == FileAction::remove) {
            menu->addSeparator();
        }
        QAction* action = menu->addAction(entry.title);
        action->setEnabled(entry.enabled);
        const FileAction what = entry.action;
        connect(action, &QAction::triggered, m_model, [this, what, id] { m_model->perform(what, id); });
    }
    // The table reports the position in viewport coordinates, so the viewport does the mapping,
    // not the table.
    menu->popup(m_table->viewport()->mapToGlobal(position));
}

// The project is stored in the model first because the dialog's callback carries only files. That
// callback may run after the screen is gone, hence the QPointer. importFinished is called even
// when no local path remains.
void FilesScreen::openImporter(const QString& projectId) {
    m_model->setImportProject(projectId);
    const QPointer<FilesViewModel> model(m_model);
    openFilesDialog(this, QStringLiteral("Téléverser des fichiers"), QString(),
                    [model](const QList<QUrl>& files) {
                        QStringList paths;
                        for (const QUrl& file : files) {
                            if (file.isLocalFile()) {
                                paths.append(file.toLocalFile());
                            }
                        }
                        if (model) {
                            model->importFinished(paths);
                        }
                    });
}

// Opens a window only when both the path and the file are set, so a change that clears the preview
// does nothing here.
void FilesScreen::showPreview() {
    const std::optional<Attachment>& file = m_model->previewFile();
    if (!m_model->previewPath() || !file) {
        return;
    }
    // The copy is written already: the window shows it.
    ToastCenter* toasts = &m_environment.toasts();
    AttachmentPreview* window =
        AttachmentPreview::openFile(*m_model->previewPath(), file->filename, this,
                                    [toasts](const QString& message) { toasts->show(message, true); });
    QPointer<FilesViewModel> model(m_model);
    // The preview state is cleared when the window object is destroyed, not when it is merely
    // hidden.
    connect(window, &QObject::destroyed, m_model, [model] {
        if (model) {
            model->clearPreview();
        }
    });
}

// Allows one confirmation at a time. The QPointer becomes null once the closed dialog has deleted
// itself, and the next request can then open a new one.
void FilesScreen::showDeleteDialog() {
    const std::optional<Attachment>& file = m_model->deleting();
    if (!file || m_deleteDialog) {
        return;
    }
    auto* dialog =
        new AlertDialog(QStringLiteral("Supprimer ce fichier ?"), FilesTexts::deleteMessage(*file), this);
    dialog->setObjectName(QStringLiteral("files-delete-dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* confirm = dialog->addButton(QStringLiteral("Supprimer"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirm"));
    dialog->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    dialog->setWindowModality(Qt::WindowModal);
    // The reference points into the model's own pending state, which is cleared before the
    // removal, so remove needs a copy.
    const Attachment target = *file;
    connect(dialog, &QMessageBox::finished, m_model, [this, dialog, confirm, target] {
        // Escape and Annuler both leave something other than this button as the clicked one, so
        // the file stays. The pending state is cleared in either case.
        const bool confirmed = dialog->clickedButton() == confirm;
        m_model->clearDeleting();
        if (confirmed) {
            m_model->remove(target);
        }
    });
    m_deleteDialog = dialog;
    dialog->open();
}

// Follows the pending drop: closes the open question once no project is awaited, updates the text
// of one already open, or else asks. Eight projects still get buttons; nine get the list.
void FilesScreen::showDropDialog() {
    if (!m_model->choosingDropProject()) {
        if (m_dropDialog) {
            m_dropDialog->close();
        }
        if (m_dropList) {
            m_dropList->close();
        }
        return;
    }
    if (m_dropDialog) {
        m_dropDialog->setInformativeText(FilesTexts::dropQuestion(m_model->dropped().size()));
        return;
    }
    if (m_environment.catalog().projects().size() > maxProjectButtons) {
        showDropList();
        return;
    }
    auto* dialog = new AlertDialog(QStringLiteral("Dans quel projet ajouter ces fichiers ?"),
                                   FilesTexts::dropQuestion(m_model->dropped().size()), this);
    dialog->setObjectName(QStringLiteral("files-drop-dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Answers are matched by button, not by label, so two projects with the same name keep their
    // own ids.
    QMap<QAbstractButton*, QString> choices;
    for (const Project& project : m_environment.catalog().projects()) {
        QPushButton* button = dialog->addButton(menuText(project.name), QMessageBox::AcceptRole);
        choices.insert(button, project.id);
    }
    dialog->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    dialog->setWindowModality(Qt::WindowModal);
    // A close ordered by showDropDialog also ends here, with no project button clicked. The model
    // has stopped waiting by then, and the check keeps the drop from being cancelled again.
    connect(dialog, &QMessageBox::finished, m_model, [this, dialog, choices] {
        const auto chosen = choices.constFind(dialog->clickedButton());
        if (chosen != choices.constEnd()) {
            m_model->chooseDropProject(chosen.value());
        } else if (m_model->choosingDropProject()) {
            m_model->cancelDrop();
        }
    });
    m_dropDialog = dialog;
    dialog->open();
}

// showDropDialog tests only m_dropDialog before coming here, so an open list has to be recognised
// here; only its label then changes.
void FilesScreen::showDropList() {
    if (m_dropList) {
        m_dropList->setLabelText(FilesTexts::dropQuestion(m_model->dropped().size()));
        return;
    }
    // Beyond a few projects, buttons would not fit: the projects are offered as a list.
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName(QStringLiteral("files-drop-list"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Dans quel projet ajouter ces fichiers ?"));
    dialog->setLabelText(FilesTexts::dropQuestion(m_model->dropped().size()));
    dialog->setOption(QInputDialog::UseListViewForComboBoxItems);
    QStringList names;
    QStringList ids;
    for (const Project& project : m_environment.catalog().projects()) {
        names.append(project.name);
        ids.append(project.id);
    }
    dialog->setComboBoxItems(names);
    dialog->setOkButtonText(QStringLiteral("Téléverser"));
    dialog->setCancelButtonText(QStringLiteral("Annuler"));
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QInputDialog::finished, m_model, [this, dialog, names, ids](int result) {
        const qsizetype chosen = names.indexOf(dialog->textValue());
        // A refused list cancels the drop only while the model still waits for a project; if the
        // list was closed because the wait had ended, there is nothing to cancel.
        if (result == QDialog::Accepted && chosen >= 0) {
            m_model->chooseDropProject(ids[chosen]);
        } else if (m_model->choosingDropProject()) {
            m_model->cancelDrop();
        }
    });
    m_dropList = dialog;
    dialog->open();
}

// Qt sends a show event each time the screen reappears, so the flag limits start to the first one.
void FilesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_model->start();
    }
}

// The highlight is not in the column layout, so its size is set by hand, and raise keeps it above
// the other child widgets.
void FilesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_dropHighlight->setGeometry(rect());
    m_dropHighlight->raise();
}

// One local file among the dragged URLs is enough, since dropEvent filters the rest. A drag that
// is not accepted here brings no drop, and the highlight stays off.
void FilesScreen::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    const bool files =
        std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
    if (files) {
        event->acceptProposedAction();
        m_dropHighlight->setOn(true);
    }
}

// An accepted drag ends in either a leave or a drop, so both handlers switch the highlight off.
void FilesScreen::dragLeaveEvent(QDragLeaveEvent* event) {
    QWidget::dragLeaveEvent(event);
    m_dropHighlight->setOn(false);
}

void FilesScreen::dropEvent(QDropEvent* event) {
    m_dropHighlight->setOn(false);
    // Only local files are taken; dropped text and links elsewhere are left alone.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            m_model->routeDrop(url.toLocalFile());
        }
    }
    event->acceptProposedAction();
}

} // namespace parlane
