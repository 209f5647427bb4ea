#pragma once
// The mark of the current model in the favourites dock: a rounded rectangle filled with
// `accentSoft` and outlined in `accent` at half opacity, behind the current model's mark. It slides
// from mark to mark when the current model changes, so one widget stands for it.
#include <QWidget>

namespace parlane {

class FavoritesDockSelection : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal radius = 7;

    explicit FavoritesDockSelection(QWidget* parent = nullptr);

    // Moves over `target` (a rectangle in the parent's coordinates): slides there when already shown,
    // appears there otherwise.
    void moveTo(const QRect& target);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlane
