#pragma once
// ComposerBarButton: a control of the composer's bottom bar — a symbol in a token colour, optionally
// followed by a short figure (the tools button's count), 26 px high, all hit area, dimmed while
// pressed. The help text is also its accessible name unless one is given. While pulsing (the
// microphone while it records) the symbol breathes as a model mark does, unless motion is reduced.
#include "design/DesignTokens.h"

#include <QAbstractButton>

namespace parlane {

class MarkBreathing;

class ComposerBarButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 26;

    ComposerBarButton(const QString& systemImage, qreal symbolSize, QWidget* parent = nullptr);

    void setSymbol(const QString& systemImage);
    QString symbol() const { return m_symbol; }
    void setColorRole(ColorRole role, qreal opacity = 1);
    ColorRole colorRole() const { return m_role; }
    // Drawn after the symbol with digits of equal width; empty for none.
    void setFigure(const QString& figure);
    QString figure() const { return m_figure; }
    void setPulsing(bool pulsing);
    bool isPulsing() const;
    // The opacity the pulse gives the symbol now (1 when still).
    qreal pulseOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MarkBreathing* m_pulse = nullptr;
    QString m_symbol;
    qreal m_symbolSize;
    ColorRole m_role = ColorRole::text2;
    qreal m_opacity = 1;
    QString m_figure;
};

} // namespace parlane
