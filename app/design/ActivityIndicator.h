#pragma once
// An indeterminate progress indicator: a ring with a turning arc in `muted`, at a fixed size. Under
// reduced motion the arc stands still. Runs only while visible.
#include <QWidget>

class QVariantAnimation;

namespace parlane {

class ActivityIndicator : public QWidget {
    Q_OBJECT

public:
    explicit ActivityIndicator(int side = 16, QWidget* parent = nullptr);

    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
};

} // namespace parlane
