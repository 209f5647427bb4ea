#pragma once
// LinkSample: a short horizontal stroke drawn the way the canvas draws a link of one kind at rest,
// for the legend. Decoration only: hidden from accessibility.
#include <QString>
#include <QWidget>

namespace parlane {

class LinkSample : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize frame{26, 14};

    explicit LinkSample(const QString& kind, QWidget* parent = nullptr);

    const QString& kind() const { return m_kind; }

    QSize sizeHint() const override { return frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_kind;
};

} // namespace parlane
