#pragma once
// The accent bar on the leading side of a quote, as tall as the quote. Main thread only.
#include <QWidget>

namespace parlane {

class QuoteBar : public QWidget {
    Q_OBJECT

public:
    explicit QuoteBar(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {3, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlane
