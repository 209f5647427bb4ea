#pragma once
// A small capsule badge in one tone: optional symbol and a text, on the tone at 13 %.
#include "design/DesignTokens.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace parlane {

class StatusPill : public QWidget {
    Q_OBJECT

public:
    // A fixed tone, or a token role that follows the appearance.
    StatusPill(const QString& text, const QColor& color,
               const std::optional<QString>& systemImage = std::nullopt, QWidget* parent = nullptr);
    StatusPill(const QString& text, ColorRole role, const std::optional<QString>& systemImage = std::nullopt,
               QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const;
    void setColor(const QColor& color);

    QSize sizeHint() const override;

    // The pill's size and drawing, for views that paint pills themselves (table cells).
    static QSize sizeFor(const QString& text, bool hasSymbol);
    static void paint(QPainter& painter, const QRectF& bounds, const QString& text, const QColor& tone,
                      const std::optional<QString>& systemImage);
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    std::optional<ColorRole> m_role;
    std::optional<QString> m_systemImage;
};

} // namespace parlane
