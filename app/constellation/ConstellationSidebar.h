#pragma once
// ConstellationSidebar: the constellation's conversations as a list beside the canvas. At the top,
// while a conversation is selected, the selection: its title, model and facts and a button that
// opens it. Then a filter field and the list, one row per conversation in the server's order.
// The list's selection is the view model's: picking a row selects the node on the canvas and a node
// picked on the canvas (or with the arrow keys) highlights its row. A row the filter hides keeps
// the selection, which the section at the top still shows and opens.
//
// A row opens on a double click, with Return, from its context menu, or through its accessibility
// action "Ouvrir la conversation"; a single click only selects, whatever the desktop's single-click
// setting.
#include "design/ModelBadge.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QVBoxLayout;

namespace parlane {

class ConstellationFacts;
class ConstellationListModel;
class ConstellationViewModel;
class ElidedLabel;
class ModelChip;

class ConstellationSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 290;

    // `model` must outlive the panel; `lookup` names the selection's model.
    explicit ConstellationSidebar(ConstellationViewModel& model, ModelBadge::IdentityLookup lookup = {},
                                  QWidget* parent = nullptr);

    // "Filtrer les N conversations", N counting the whole graph.
    static QString placeholderText(qsizetype count);

    // The parts, for tests.
    QListView* list() const { return m_list; }
    ConstellationListModel* rows() const { return m_rows; }
    QLineEdit* filterField() const { return m_filter; }
    QWidget* selectionSection() const { return m_section; }
    ElidedLabel* selectionTitle() const { return m_title; }
    // Null while the selection has no model.
    ModelChip* selectionChip() const;
    ConstellationFacts* selectionFacts() const { return m_facts; }
    QPushButton* openButton() const { return m_open; }
    // The row's context menu while it is open.
    QMenu* contextMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSection();
    QWidget* buildFilterRow();
    void buildList();
    void graphChanged();
    void selectedChanged();
    void refreshSection();
    void followSelection();
    void rowSelectionChanged();
    void showContextMenu(const QPoint& position);
    void open(const QModelIndex& index);
    void applyTokens();

    ConstellationViewModel& m_model;
    ModelBadge::IdentityLookup m_lookup;
    ConstellationListModel* m_rows = nullptr;
    QWidget* m_section = nullptr;
    QWidget* m_sectionRule = nullptr;
    QVBoxLayout* m_sectionColumn = nullptr;
    ElidedLabel* m_title = nullptr;
    ModelChip* m_chip = nullptr;
    ConstellationFacts* m_facts = nullptr;
    QPushButton* m_open = nullptr;
    QLabel* m_filterIcon = nullptr;
    QLineEdit* m_filter = nullptr;
    QListView* m_list = nullptr;
    QPointer<QMenu> m_menu;
    // Set while the panel itself changes the list's selection, which is no choice of the owner's.
    bool m_following = false;
};

} // namespace parlane
