#pragma once
// A row of capability symbols for a model: vision, reasoning, tools, audio input, image generation and
// structured output, in that order, those the model supports (flag exactly JSON true), at most `limit`.
// Each symbol carries its label as tooltip.
#include "models/AIModel.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPainter;

namespace parlane {

class CapabilityGlyphs : public QWidget {
    Q_OBJECT

public:
    // The symbol name and the label of a capability key; each one left empty comes from the
    // catalogue's facet table (an unknown key shows as itself with the symbol "circle").
    struct Naming {
        std::function<QString(const QString&)> symbol;
        std::function<QString(const QString&)> label;

        QString symbolFor(const QString& key) const;
        QString labelFor(const QString& key) const;
    };

    static constexpr int spacing = 5;

    CapabilityGlyphs(const AIModel& model, int limit, Naming naming = {}, QWidget* parent = nullptr);

    // The capability keys shown for `model`, in display order.
    static QStringList shownCapabilities(const AIModel& model, int limit);
    const QStringList& capabilities() const { return m_keys; }
    // The frame of each glyph, in the widget's coordinates.
    QRectF glyphRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // For painted rows (long lists draw glyphs without a widget per row): the size of a row of
    // `count` glyphs, and the glyphs of `keys` drawn from `origin` (top-left) in `muted`.
    static QSizeF sizeFor(qsizetype count);
    static void paint(QPainter& painter, const QPointF& origin, const QStringList& keys,
                      const Naming& naming);
    // For the rows of a list: one column per capability, in the display order, so that a capability
    // sits at the same x in every row whatever the others a model has. The size of the six columns,
    // and the glyphs of `keys` drawn in their columns from `origin` (top-left); other keys are not drawn.
    static QSizeF columnsSize();
    static void paintInColumns(QPainter& painter, const QPointF& origin, const QStringList& keys,
                               const Naming& naming);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_keys;
    Naming m_naming;
};

} // namespace parlane
