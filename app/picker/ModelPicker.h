#pragma once
// The model picker: a popup with a search field over the catalogue's selectable models, listed in
// groups (favourites, recently used, verified direct, local, OpenRouter) or, while a search text is
// typed, as one group of ranked results. ↑/↓ move a highlight through the model rows (held at both
// ends), Return picks the highlighted row (else the first), Escape closes the popup; a click picks a
// row. Each row's menu changes its favourite and dock flags through the catalogue store; the footer
// offers the routing mode and the catalogue explorer when the host asks for them.
// The picker changes nothing of the turn: it reports the chosen model and the routing choice, and
// the host closes it and applies them. Main thread only.
#include "models/AIModel.h"
#include "models/RoutingMode.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QMenu;
class QLineEdit;
class QListView;
class QToolButton;

namespace parlane {

class CatalogStore;
class IconButton;
class ModelPickerListModel;
class ToastCenter;

class ModelPicker : public QFrame {
    Q_OBJECT

public:
    static constexpr int pickerWidth = 470;
    static constexpr int pickerHeight = 540;

    struct Options {
        std::optional<QString> title;       // heading above the search field
        std::optional<RoutingMode> routing; // the turn's mode: offers the routing menu in the footer
        bool explorer = false; // offers "Explorer le catalogue…" and "Voir la fiche du modèle"
    };

    ModelPicker(CatalogStore& store, ToastCenter& toasts, Options options, QWidget* parent = nullptr);
    ~ModelPicker() override;

    // The model shown as the current one (check mark, tinted row).
    void setSelection(const std::optional<QString>& modelId);
    std::optional<QString> selection() const;

    // The routing mode the footer shows; absent when the picker offers no routing.
    std::optional<RoutingMode> routing() const { return m_options.routing; }
    void setRouting(RoutingMode mode);

    // Shows the picker as a popup with its top-left corner at `globalPosition`, with an empty search,
    // no highlight and the keyboard in the search field; asks the store to load when it has not.
    void popup(const QPoint& globalPosition);
    // The same start as popup(), for a host that shows the picker itself.
    void reset();

    // The search text as typed.
    QString query() const;
    ModelPickerListModel* listModel() const { return m_list; }
    // The row menu of a list row (none for a header row), for the host's tests and the context menu.
    QMenu* rowMenu(int row, QWidget* parent);

signals:
    void chosen(const parlane::AIModel& model);
    void routingChosen(parlane::RoutingMode mode);
    // "Explorer le catalogue…" (no id) or "Voir la fiche du modèle" (the row's id).
    void explorerRequested(const std::optional<QString>& modelId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildLayout();
    QWidget* buildSearchRow();
    QWidget* buildFooter();
    void refreshGroups();
    void refreshEmptyState();
    void refreshRouting();
    void applyTokens();
    void chooseHighlighted();
    void chooseRow(int row);
    void followHighlight(int row);
    void showRowMenu(const QPoint& position);
    void setFavorite(const AIModel& model);
    void toggleDock(const AIModel& model);

    CatalogStore& m_store;
    QPointer<ToastCenter> m_toasts;
    Options m_options;
    ModelPickerListModel* m_list;
    QLabel* m_title = nullptr;
    QLabel* m_searchIcon = nullptr;
    QLineEdit* m_search = nullptr;
    IconButton* m_clear = nullptr;
    QListView* m_view = nullptr;
    QWidget* m_emptyPane = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_emptyHint = nullptr;
    QToolButton* m_routingButton = nullptr;
    QList<QFrame*> m_hairlines;
};

} // namespace parlane
