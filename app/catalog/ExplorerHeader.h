#pragma once
// The band at the top of the model explorer: the title with the catalogue's counts line, the registry
// refresh (its progress while it runs), the search box, the "Tous les types" switch, the sort menu and
// the filter bar. Keeps no query of its own: every control reads and writes the explorer's query.
#include "catalog/ExplorerModel.h"
#include "models/ModelCatalog.h"

#include <QTimeZone>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace parlane {

class ActivityIndicator;
class CatalogStore;
class ElidedLabel;
class ExplorerFilterBar;
class ExplorerSearchBox;
class SwitchButton;

class ExplorerHeader : public QWidget {
    Q_OBJECT

public:
    // "N modèles · V vérifiés par le banc", then " · C au catalogue OpenRouter" when C > 0 and
    // " · registre actualisé le " and the registry's date when the catalogue has one.
    static QString countsLine(const ModelCatalog& catalog,
                              const QTimeZone& zone = QTimeZone::systemTimeZone());
    static QString sortTitle(ModelSort sort);

    ExplorerHeader(ExplorerModel& model, CatalogStore& catalog, std::function<void()> refresh,
                   QWidget* parent = nullptr);

    ExplorerSearchBox* searchBox() const { return m_search; }
    SwitchButton* nonChatSwitch() const { return m_allKinds; }
    QToolButton* sortButton() const { return m_sort; }
    ExplorerFilterBar* filterBar() const { return m_filters; }
    QPushButton* refreshButton() const { return m_refresh; }
    QWidget* refreshProgress() const { return m_progress; }
    ElidedLabel* countsLabel() const { return m_counts; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLayout* buildTitleRow(const std::function<void()>& refresh);
    QLayout* buildSearchRow();
    void followQuery();
    void followCatalog();
    void applyTokens();

    ExplorerModel& m_model;
    CatalogStore& m_catalog;
    QLabel* m_title = nullptr;
    ElidedLabel* m_counts = nullptr;
    QWidget* m_progress = nullptr;
    QPushButton* m_refresh = nullptr;
    ExplorerSearchBox* m_search = nullptr;
    SwitchButton* m_allKinds = nullptr;
    QToolButton* m_sort = nullptr;
    ExplorerFilterBar* m_filters = nullptr;
};

} // namespace parlane
