#pragma once
// The owner's text in its bubble, verbatim and selectable, with 0.28 × the font size between its lines.
// The widget spans the row; the bubble stands at its trailing edge, as wide as the text needs and at
// most `bubbleProposal` of the row's width (applied on every resize), so a short text stays narrow and
// a long one wraps.
#include <QWidget>

namespace parlane {

class PlainTextRun;

class UserBubble : public QWidget {
    Q_OBJECT

public:
    static constexpr int paddingX = 14;
    static constexpr int paddingY = 9;
    static constexpr qreal radius = 18;

    explicit UserBubble(qreal fontSize, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setFontSize(qreal fontSize);
    PlainTextRun* label() const { return m_label; }

    // Where the bubble is drawn for the current width.
    QRect bubbleRect() const { return bubbleRect(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect bubbleRect(int width) const;
    void placeLabel();

    PlainTextRun* m_label;
};

} // namespace parlane
