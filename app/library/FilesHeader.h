#pragma once
// The files screen's header: the toolbar (search box with its clear button, project filter, upload
// menu, refresh) and, once a load has ended with rows or without error, the storage summary (count
// line, quota, gauge). It writes the query, the filter and reload requests into the view model and
// follows it back. Main thread only.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace parlane {

class CatalogStore;
class FilesViewModel;
class IconButton;

class FilesHeader : public QWidget {
    Q_OBJECT

public:
    FilesHeader(FilesViewModel& files, CatalogStore& catalog, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    IconButton* clearButton() const { return m_clear; }
    QComboBox* projectPicker() const { return m_projects; }
    QToolButton* uploadButton() const { return m_upload; }
    IconButton* refreshButton() const { return m_refresh; }
    QWidget* summary() const { return m_summary; }
    QLabel* countLabel() const { return m_count; }
    QLabel* quotaLabel() const { return m_quota; }
    QProgressBar* gauge() const { return m_gauge; }

signals:
    // A project was chosen in the upload menu: the importer opens for it.
    void importRequested(const QString& projectId);

private:
    void rebuildProjects();
    void rebuildUploadMenu();
    void updateSummary();
    void updateUploadButton();

    FilesViewModel& m_files;
    CatalogStore& m_catalog;
    QLineEdit* m_search;
    IconButton* m_clear;
    QComboBox* m_projects;
    QToolButton* m_upload;
    IconButton* m_refresh;
    QWidget* m_summary;
    QLabel* m_count;
    QLabel* m_quota;
    QProgressBar* m_gauge;
};

} // namespace parlane
