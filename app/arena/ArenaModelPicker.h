#pragma once
// ArenaModelPicker: what the Arena's add-model popover shows: a search over the catalogue's selectable
// models, a route filter, and the list (favourites, recently used, then the whole catalogue; only the
// matches while searching) in which a click adds a model to the next comparison or removes it. At most
// six: the other rows are disabled then and a note says why. Return in the search field toggles the
// first match in search order, which, without a search, may be listed below a favourite or a recent
// model. Every change goes through `ArenaViewModel::toggleModel`, so the chips and the picker always
// show the same selection. It starts with an empty search, every route and the keyboard in the search
// field; the popover that holds it throws it away when it closes. Main thread only.
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;

namespace parlane {

class ArenaPickerListModel;
class ArenaViewModel;
class CatalogStore;
class FigureLabel;
class SegmentedControl;
class TokenLabel;

class ArenaModelPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int pickerWidth = 460;
    static constexpr int listHeight = 380;

    // One choice of the route filter.
    struct RouteOption {
        QString key; // empty: every route
        QString label;
        bool operator==(const RouteOption&) const = default;
    };

    ArenaModelPicker(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent = nullptr);

    // The route filter's choices for the catalogue: every route and "Direct" always, "Local" with a
    // local model, "OpenRouter" when it is configured or lists a model. The row shows only with more
    // than those two.
    static QList<RouteOption> routeOptions(const CatalogStore& catalog);
    // "2 / 6": the chosen models out of the most a comparison takes.
    static QString countText(qsizetype count);

    QString text() const;
    void setText(const QString& text);
    QString route() const { return m_route; }
    void setRoute(const QString& route);
    // The submit action: toggles the first match, if any.
    void submit();

    // The parts, for tests.
    QLineEdit* searchField() const { return m_search; }
    QListView* listView() const { return m_view; }
    ArenaPickerListModel* listModel() const { return m_list; }
    FigureLabel* counter() const { return m_counter; }
    // Null while the catalogue offers no route beyond "Direct".
    SegmentedControl* routeFilter() const { return m_routes; }
    QLabel* emptyLabel() const { return m_empty; }
    TokenLabel* limitNote() const { return m_limitNote; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSearchRow();
    void rebuildRoutes();
    void refreshList();
    void refreshSelection();
    void refreshPlaceholder();

    ArenaViewModel& m_model;
    CatalogStore& m_catalog;
    QString m_route;
    QList<RouteOption> m_routeOptions;
    ArenaPickerListModel* m_list;
    QLineEdit* m_search = nullptr;
    FigureLabel* m_counter = nullptr;
    QWidget* m_routeRow = nullptr;
    SegmentedControl* m_routes = nullptr;
    QListView* m_view = nullptr;
    QLabel* m_empty = nullptr;
    TokenLabel* m_limitNote = nullptr;
};

} // namespace parlane
