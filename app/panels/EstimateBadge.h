#pragma once
// The small "ESTIMATION" capsule beside a figure that the server computed rather than the provider
// measured: 9 px semibold capitals in `warn`, with a faint `warn` outline. Never cut or wrapped.
#include <QWidget>

namespace parlane {

class EstimateBadge : public QWidget {
    Q_OBJECT

public:
    explicit EstimateBadge(QWidget* parent = nullptr);

    static QString text(); // "ESTIMATION"
    static QString toolTipText();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont badgeFont();
};

} // namespace parlane
