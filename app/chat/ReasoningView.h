#pragma once
// A model's reasoning, collapsed to a line "Raisonnement" ("Raisonnement en cours" while the model is
// still thinking) that a click unfolds into the full text, selectable, with 3 px between its lines,
// set off by a thin rule. The
// unfolding animates the height and turns the chevron (about 0.28 s, ease-out). Each view keeps its own
// state and starts collapsed. Main thread only.
#include <QWidget>

class QAbstractButton;

namespace parlane {

class PlainTextRun;

class ReasoningView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal reveal READ reveal WRITE setReveal)

public:
    static constexpr int headerSpacing = 6;
    static constexpr int bodyInset = 10;
    static constexpr int ruleWidth = 2;
    static constexpr int bodySpacing = 6;

    ReasoningView(const QString& text, bool streaming, qreal fontSize, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isStreaming() const { return m_streaming; }
    void setStreaming(bool streaming);
    void setFontSize(qreal fontSize);

    bool isExpanded() const { return m_expanded; }
    void toggle();
    // The header's words, and what a click on it would do, as read out.
    QString headerText() const;
    QString headerAccessibleName() const;

    // How far the text is unfolded, 0 to 1 (animated).
    qreal reveal() const { return m_reveal; }
    void setReveal(qreal reveal);

    PlainTextRun* body() const { return m_body; }
    QAbstractButton* header() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Header;

    int bodyHeight(int width) const;
    void placeChildren();

    bool m_streaming;
    bool m_expanded = false;
    qreal m_reveal = 0;
    qreal m_fontSize;
    Header* m_header;
    PlainTextRun* m_body;
};

} // namespace parlane
