#pragma once
// The answer's regenerate button: a click regenerates with the same model at once; a long press opens
// its menu (another model, or the catalogue). Drawn like the other symbol buttons, without a menu
// arrow.
#include <QToolButton>

namespace parlane {

class RegenerateButton : public QToolButton {
    Q_OBJECT

public:
    explicit RegenerateButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlane
