#pragma once
// A one-pixel horizontal rule in `border` across the width it is given, following the appearance:
// the divider between the parts of a panel.
#include <QWidget>

namespace parlane {

class Hairline : public QWidget {
    Q_OBJECT

public:
    explicit Hairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlane
