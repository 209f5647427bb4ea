#pragma once
// The favourites dock: a small strip of maker marks, one per docked model (the catalogue's dock, in
// dock order, keeping the chat-usable models that are not hidden), each one click away from being
// chosen. Each mark's menu removes its model from the dock or moves it one place; every change goes
// through the catalogue store, which shows it at once and undoes it when the server refuses.
// With no model to show the dock takes no space. Main thread only.
#include "models/AIModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QMenu;

namespace parlane {

class CatalogStore;
class FavoritesDockButton;
class FavoritesDockSelection;
class FloatSurface;
class ToastCenter;

class FavoritesDock : public QWidget {
    Q_OBJECT

public:
    FavoritesDock(CatalogStore& store, ToastCenter& toasts, QWidget* parent = nullptr);
    ~FavoritesDock() override;

    // The model shown as the current one: its mark sits on a tinted, outlined background that slides
    // from mark to mark as the current model changes.
    void setSelection(const std::optional<QString>& modelId);
    std::optional<QString> selection() const { return m_selection; }

    // Whether the host shows the dock (the owner's "dock" preference). Inside its host the dock is
    // visible when shown and holding at least one model: the host sets this rather than hiding it.
    void setDockShown(bool shown);
    bool isDockShown() const { return m_shown; }

    // The marks, in dock order.
    QList<FavoritesDockButton*> buttons() const { return m_buttons; }
    // The menu of a docked model: "Retirer du dock", then the moves when the raw dock lists it.
    QMenu* dockMenu(const AIModel& model, QWidget* parent);

    // The dock after swapping the id at `position` with its neighbour `step` (−1 or +1) away; none
    // when either position lies outside the list.
    static std::optional<QStringList> movedInDock(const QStringList& dock, qsizetype position, int step);
    // The model's name, with " · OpenRouter" or " · local" for those routes.
    static QString toolTipText(const AIModel& model);

signals:
    void chosen(const parlane::AIModel& model);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void placeSelection();
    void updateVisibility();
    void removeFromDock(const QString& modelId);
    void moveInDock(const QString& modelId, int step);

    CatalogStore& m_store;
    QPointer<ToastCenter> m_toasts;
    FloatSurface* m_surface;
    QHBoxLayout* m_row;
    FavoritesDockSelection* m_selectionMark;
    QList<FavoritesDockButton*> m_buttons;
    QList<AIModel> m_models;
    std::optional<QString> m_selection;
    bool m_shown = true;
};

} // namespace parlane
