#pragma once
// The editor of the selected project: a header (colour dot, saved name, progress, "Nouvelle
// conversation dans ce projet", "Exporter", the trash, "Enregistrer" with Ctrl+S) above the scrolling
// form. The screen makes a new one for each selected project and hands a new value of the same
// project to `setProject`.
#include "library/ProjectDetailModel.h"

#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace parlane {

class ActivityIndicator;
class CatalogStore;
class ElidedLabel;
class IconButton;
class ProjectDetailForm;

class ProjectDetail : public QWidget {
    Q_OBJECT

public:
    ProjectDetail(const Project& project, const ProjectServices& services, ProjectDetailHost host,
                  WindowModel* window, QWidget* parent = nullptr);

    void setProject(const Project& project);
    ProjectDetailModel& model() const { return *m_model; }
    ProjectDetailForm* form() const { return m_form; }
    QScrollArea* scrollArea() const { return m_scroll; }

    ElidedLabel* titleLabel() const { return m_title; }
    QToolButton* newConversationButton() const { return m_newConversation; }
    QToolButton* exportButton() const { return m_export; }
    IconButton* deleteButton() const { return m_delete; }
    QPushButton* saveButton() const { return m_save; }
    ActivityIndicator* progress() const { return m_progress; }

    // The delete confirmation ("Supprimer le projet « name » ?").
    void confirmDelete();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    void updateHeader();
    // The header row's least width with `iconOnly` of its labelled buttons showing their symbol alone
    // (the new conversation first, then the export).
    int headerWidth(int iconOnly);
    // Shows as many button labels as the width allows.
    void fitHeader();

    ProjectDetailModel* m_model;
    bool m_loadStarted = false;
    QWidget* m_dot = nullptr;
    ElidedLabel* m_title = nullptr;
    ActivityIndicator* m_progress = nullptr;
    QToolButton* m_newConversation = nullptr;
    QToolButton* m_export = nullptr;
    IconButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QScrollArea* m_scroll = nullptr;
    ProjectDetailForm* m_form = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    // The header's least widths with 0, 1 and 2 buttons showing their symbol alone.
    QList<int> m_headerWidths;
};

} // namespace parlane
