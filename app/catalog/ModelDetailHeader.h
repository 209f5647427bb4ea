#pragma once
// The header of a model's detail page: the maker's mark, the name with its route badge and the
// "défaut" and "masqué" tags, the maker and bench status, the id, and the bar of actions (start a
// chat, favourite, dock, compare, and a menu to make it the default, hide or show it in the picker and
// copy its id). Flag changes go through the catalogue store, which shows them at once; a refusal
// comes back as an error toast. Built afresh by the page on every change.
#include "models/AIModel.h"

#include <QWidget>

#include <functional>

class QMenu;
class QPushButton;
class QToolButton;

namespace parlane {

class AppEnvironment;
class ExplorerModel;
class WindowModel;

class ModelDetailHeader : public QWidget {
    Q_OBJECT

public:
    // What the header acts with: the page's window, explorer (null: no compare button), environment
    // and its way to close.
    struct Page {
        WindowModel* window = nullptr;
        ExplorerModel* explorer = nullptr;
        AppEnvironment* environment = nullptr;
        std::function<void()> close;
    };

    // `model` is the shown model; `live` the catalogue's entry for it (its flags drive the favourite and
    // hidden controls).
    ModelDetailHeader(const AIModel& model, const AIModel& live, Page page, QWidget* parent = nullptr);

    // Null when not shown.
    QPushButton* startButton() const { return m_start; }
    QPushButton* favoriteButton() const { return m_favorite; }
    QPushButton* dockButton() const { return m_dock; }
    QPushButton* compareButton() const { return m_compare; }
    QToolButton* moreButton() const { return m_more; }
    QMenu* moreMenu() const { return m_menu; }

private:
    void buildIdentity(const AIModel& model, const AIModel& live, bool isDefault);
    void buildActions(const AIModel& model, const AIModel& live);
    void buildMenu(const AIModel& model, const AIModel& live, bool isDefault);

    Page m_page;
    QPushButton* m_start = nullptr;
    QPushButton* m_favorite = nullptr;
    QPushButton* m_dock = nullptr;
    QPushButton* m_compare = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace parlane
