#pragma once
// One mark of the favourites dock: the maker's mark at 15 px in a 28 × 24 frame that takes clicks.
// The current model's background is the dock's `FavoritesDockSelection`, which slides between marks.
#include "design/ModelIdentity.h"
#include "models/AIModel.h"

#include <QAbstractButton>

namespace parlane {

class FavoritesDockButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int frameWidth = 28;
    static constexpr int frameHeight = 24;
    static constexpr qreal markSize = 15;

    explicit FavoritesDockButton(const AIModel& model, QWidget* parent = nullptr);

    const AIModel& model() const { return m_model; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AIModel m_model;
    ModelIdentity m_identity;
    bool m_current = false;
};

} // namespace parlane
