#pragma once
// The product mark: a rounded tile in the accent gradient carrying the conversation symbol, with a
// soft shadow, centred in a square of the given size. Decorative: hidden from accessibility.
#include <QWidget>

namespace parlane {

class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
};

} // namespace parlane
