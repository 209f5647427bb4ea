#pragma once
// A one-pixel rule in `border`: horizontal across the width it is given, or vertical at a fixed
// height (the separators of bars and trays).
#include <QWidget>

namespace parlane {

class Hairline : public QWidget {
    Q_OBJECT

public:
    // `length` is the height of a vertical rule; a horizontal rule takes the width it is given.
    explicit Hairline(Qt::Orientation orientation = Qt::Horizontal, int length = 0,
                      QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlane
