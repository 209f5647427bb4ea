#pragma once
// A one-pixel rule in `border`, following the appearance: horizontal across the width it is given
// (the divider between the parts of a panel), or vertical at a fixed height (the separators of bars
// and trays). It never takes the mouse.
#include <QWidget>

namespace parlane {

class Hairline : public QWidget {
    Q_OBJECT

public:
    // A horizontal rule.
    explicit Hairline(QWidget* parent = nullptr);
    // `length` is the height of a vertical rule; a horizontal rule takes the width it is given.
    Hairline(Qt::Orientation orientation, int length, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlane
