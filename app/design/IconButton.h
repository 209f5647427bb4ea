#pragma once
// A bare symbol button: the symbol centred in a 22 × 22 square that is all hit area, with its label as
// tooltip and accessible name.
#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace parlane {

enum class ColorRole;

class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Role { none, destructive, cancel };

    static constexpr int side = 22;
    static constexpr int symbolSize = 16;

    IconButton(const QString& systemImage, const QString& label, Role role = Role::none,
               std::function<void()> action = {}, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& systemImage);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    Role role() const { return m_role; }
    // The side of the drawn symbol (16 by default); the button keeps its 22 × 22 hit area.
    int symbolSide() const { return m_symbolSide; }
    void setSymbolSide(int side);
    // A colour that replaces the symbol's usual tones (hovered or not) while set; a state the button
    // shows, such as filters being on.
    std::optional<ColorRole> tint() const { return m_tint; }
    void setTint(std::optional<ColorRole> tint);

    QSize sizeHint() const override;

    // Draws a symbol button's face: the symbol centred in `button`, its focus ring, and the hovered,
    // pressed and disabled tones. Buttons of other kinds that look like this one use it.
    static void paintFace(QPainter& painter, const QAbstractButton& button, const QString& systemImage,
                          Role role, bool hovered, int symbolSide = symbolSize,
                          std::optional<ColorRole> tint = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_systemImage;
    QString m_label;
    Role m_role;
    int m_symbolSide = symbolSize;
    std::optional<ColorRole> m_tint;
    bool m_hovered = false;
};

} // namespace parlane
