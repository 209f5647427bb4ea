#pragma once
// ArenaColumns: the row of answer columns of the Arena, one `ArenaColumnView` per model of the view
// model's columns, in their order, sized by `arenaColumnLayout` for the row's width and reached by
// horizontal scrolling past the visible count. The views are kept by model id and updated in place
// from the view model's change signal (only the changed columns while a run streams), so a column's
// reasoning disclosure survives every publication. The row is never shorter than its columns need
// with their answers at their least (each answer scrolls inside its column): what does not fit the
// window scrolls with the screen, the columns' figures and actions are never cut. Main thread only.
#include "arena/ArenaColumnLayout.h"
#include "arena/ArenaColumnView.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace parlane {

class ArenaViewModel;

class ArenaColumns : public QScrollArea {
    Q_OBJECT

public:
    using ContinueAction = std::function<void(const QString& modelId)>;
    using AdoptAction =
        std::function<void(const QString& modelId, const std::optional<QString>& conversationId)>;

    ArenaColumns(ArenaViewModel& model, ArenaColumnView::Services services, ContinueAction onContinue,
                 AdoptAction onAdopt, QWidget* parent = nullptr);

    const QList<ArenaColumnView*>& views() const { return m_views; }
    ArenaColumnView* view(const QString& modelId) const;
    const ArenaColumnLayout& columnLayout() const { return m_layout; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ArenaColumnView::State stateOf(const ArenaColumn& column) const;
    // Makes the views follow the model's columns: kept by id, new ones made, gone ones dropped.
    void rebuild();
    void updateChanged(const QList<qsizetype>& positions);
    void updateStates();
    void applyLayout();

    ArenaViewModel& m_model;
    ArenaColumnView::Services m_services;
    ContinueAction m_onContinue;
    AdoptAction m_onAdopt;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
    QList<ArenaColumnView*> m_views;
    ArenaColumnLayout m_layout;
};

} // namespace parlane
