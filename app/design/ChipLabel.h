#pragma once
// A chip's label: an optional symbol before one line of text. Plain, it is just the symbol and the
// text; quiet, it sits in a capsule filled with `surface2` and outlined in `border`, inset 8 × 3.5.
#include "design/DesignTokens.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class ChipLabel : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal quietPaddingX = 8;
    static constexpr qreal quietPaddingY = 3.5;
    static constexpr qreal symbolGap = 4;

    ChipLabel(const std::optional<QString>& symbol, const QString& text, bool quiet,
              QWidget* parent = nullptr);

    QString text() const { return m_text; }
    std::optional<QString> symbol() const { return m_symbol; }
    bool quiet() const { return m_quiet; }
    void setTextFont(const QFont& font);
    void setSymbolColor(ColorRole role) { m_symbolColor = role; }
    ColorRole symbolColor() const { return m_symbolColor; }
    // The text's colour, `text2` unless set.
    void setTextColor(ColorRole role) { m_textColor = role; }
    ColorRole textColor() const { return m_textColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal symbolSide() const;

    std::optional<QString> m_symbol;
    QString m_text;
    bool m_quiet;
    QFont m_font;
    ColorRole m_symbolColor = ColorRole::text2;
    ColorRole m_textColor = ColorRole::text2;
};

} // namespace parlane
