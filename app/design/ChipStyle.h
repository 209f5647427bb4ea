#pragma once
// The look of filter and selection chips, and the button that wears it.
#include <QAbstractButton>
#include <QString>

class QPainter;

namespace parlane {

// A capsule chip: accent label on `accentSoft` when selected; otherwise `text2` on `surface`
// (prominent) or `surface2`. Pressed, it dims to 0.7 and shrinks to 0.97 about its centre.
struct ChipStyle {
    static constexpr int paddingX = 9;
    static constexpr int paddingY = 5;
    static constexpr qreal pressedOpacity = 0.7;
    static constexpr qreal pressedScale = 0.97;

    bool selected = false;
    bool prominent = false;

    QSize sizeFor(const QString& label) const;
    void paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed) const;
    // The capsule alone, for chips that lay out their own label: leaves the painter dimmed and
    // scaled while pressed (the caller saves and restores it) and gives the label's colour.
    QColor paintCapsule(QPainter& painter, const QRectF& rect, bool pressed) const;

    bool operator==(const ChipStyle&) const = default;
};

// A chip with a label and, optionally, a symbol before it (4 pixels apart, at the label's height).
class ChipButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int symbolSpacing = 4;

    explicit ChipButton(const QString& label, ChipStyle style = {}, QWidget* parent = nullptr);

    // Kept apart from QAbstractButton's text, which would turn an "&" into a shortcut.
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    ChipStyle chipStyle() const { return m_style; }
    void setChipStyle(ChipStyle style);
    void setSelected(bool selected);
    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& systemImage);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_systemImage;
    ChipStyle m_style;
};

} // namespace parlane
