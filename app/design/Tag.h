#pragma once
// A small outlined text tag ("défaut", a model's kind): the text in 10-pixel semibold in its colour,
// inset 5 × 1.5, inside a capsule outline of the same colour at 35 %. Always at its natural size.
// Painted lists draw it through the static functions.
#include "design/DesignTokens.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace parlane {

class Tag : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal paddingX = 5;
    static constexpr qreal paddingY = 1.5;
    static constexpr qreal outlineOpacity = 0.35;

    // A fixed colour, or a token role that follows the appearance.
    Tag(const QString& text, const QColor& color, QWidget* parent = nullptr);
    Tag(const QString& text, ColorRole role, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static const QFont& font();
    static QSizeF sizeFor(const QString& text);
    // Draws the tag with `rect` as its frame.
    static void paint(QPainter& painter, const QRectF& rect, const QString& text, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    std::optional<ColorRole> m_role;
};

} // namespace parlane
