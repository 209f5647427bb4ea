#pragma once
// FilesScreen: the library screen "Fichiers": every file the server stores, in a table searched by
// name and filtered by project, with the storage used against the quota; the files being uploaded;
// and the row actions (preview in the app's own window, save, reindex, delete after a confirmation).
// Files dropped on the screen, or chosen in the importer after picking a project in the upload menu,
// go to a project's knowledge base. It owns its view model; leaving the section drops the screen and
// its state, while uploads and actions already started run to their end. Main thread only.
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QStackedWidget;
class QTableView;

namespace parlane {

class AppEnvironment;
class DropHighlight;
class EmptyStateView;
class FilesHeader;
class FilesRowDelegate;
class FilesTableModel;
class FilesUploadRows;
class FilesViewModel;

class FilesScreen : public QWidget {
    Q_OBJECT

public:
    enum class Content { loading, error, table, empty };
    // More projects than this are offered as a list rather than as buttons.
    static constexpr int maxProjectButtons = 8;

    // Registers the screen for the library section "files".
    static void install(AppEnvironment& environment);

    explicit FilesScreen(AppEnvironment& environment, QWidget* parent = nullptr);
    ~FilesScreen() override;

    FilesViewModel& model() const { return *m_model; }
    FilesHeader* header() const { return m_header; }
    FilesUploadRows* uploadRows() const { return m_uploadRows; }
    QTableView* table() const { return m_table; }
    FilesTableModel* rows() const { return m_rows; }
    FilesRowDelegate* delegate() const { return m_delegate; }
    Content content() const;
    EmptyStateView* emptyState() const { return m_empty; }
    EmptyStateView* errorState() const { return m_error; }
    DropHighlight* dropHighlight() const { return m_dropHighlight; }
    // The open confirmation or project question, for tests.
    QMessageBox* deleteDialog() const { return m_deleteDialog; }
    QMessageBox* dropDialog() const { return m_dropDialog; }
    // The context menu for the rows selected now, as the table would open it.
    void openContextMenu(const QPoint& position);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildContent();
    void updateContent();
    QStringList selectedIds() const;
    void openImporter(const QString& projectId);
    void showPreview();
    void showDeleteDialog();
    void showDropDialog();
    void showDropList();

    AppEnvironment& m_environment;
    FilesViewModel* m_model;
    FilesHeader* m_header;
    FilesUploadRows* m_uploadRows;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_errorPage = nullptr;
    EmptyStateView* m_error = nullptr;
    EmptyStateView* m_empty = nullptr;
    QTableView* m_table = nullptr;
    FilesTableModel* m_rows = nullptr;
    FilesRowDelegate* m_delegate = nullptr;
    DropHighlight* m_dropHighlight;
    QPointer<QMessageBox> m_deleteDialog;
    QPointer<QMessageBox> m_dropDialog;
    QPointer<QInputDialog> m_dropList;
    bool m_started = false;
};

} // namespace parlane
