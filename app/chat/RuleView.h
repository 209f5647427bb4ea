#pragma once
// A thematic break: a hairline across the column with 4 px above and below. Main thread only.
#include <QWidget>

namespace parlane {

class RuleView : public QWidget {
    Q_OBJECT

public:
    explicit RuleView(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {0, 9}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlane
