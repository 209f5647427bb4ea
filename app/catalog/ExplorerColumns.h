#pragma once
// The column titles above the explorer's rows, and the grid the titles and every row share: six
// columns 12 apart inside a 24-pixel inset — the model (all the width left), capabilities 92,
// context 62, input and output prices 74 each, and the actions 78. Titles in the caption font,
// upper-cased, muted, on the window background; decorative for screen readers.
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>

namespace parlane {

class ExplorerColumns : public QWidget {
    Q_OBJECT

public:
    enum Column { model, capabilities, context, inputPrice, outputPrice, actions };
    static constexpr int columnCount = 6;
    static constexpr qreal inset = 24;
    static constexpr qreal spacing = 12;
    static constexpr int height = 28;

    // The columns' frames inside a row's frame, full height.
    static std::array<QRectF, columnCount> grid(const QRectF& row);
    // "Modèle", "Capacités", "Contexte", "Entrée / M", "Sortie / M", and none for the actions.
    static QString title(Column column);
    static Qt::Alignment alignment(Column column);

    explicit ExplorerColumns(QWidget* parent = nullptr);

    // Room kept on the right, so the titles line up with rows beside a scroll bar.
    void setTrailingInset(int inset);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_trailingInset = 0;
};

} // namespace parlane
