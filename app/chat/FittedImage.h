#pragma once
// A picture centred in the widget and scaled down to fit it, proportions kept, never enlarged past its
// own size (in device-independent pixels).
#include <QImage>
#include <QWidget>

namespace parlane {

class FittedImage : public QWidget {
    Q_OBJECT

public:
    FittedImage(QImage image, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    // The picture's own size in device-independent pixels.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace parlane
