#pragma once
// PlainTextRun: a text from anywhere shown verbatim in a text run (the view answers are drawn in), so
// that its lines can have extra space between them, which a label cannot give: the owner's bubble and a
// model's reasoning. Wraps, selectable and copyable like an answer's text, in a token colour that
// follows the appearance. Its height ends with its last line (the spacing stands only between lines).
// Main thread only.
#include "design/DesignTokens.h"
#include "rendering/InlineTextView.h"

#include <QTextCharFormat>

namespace parlane {

class PlainTextRun : public InlineTextView {
    Q_OBJECT

public:
    // `lineSpacing`: extra pixels between two lines.
    PlainTextRun(ColorRole role, const QFont& font, qreal lineSpacing, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setTextFont(const QFont& font, qreal lineSpacing);
    qreal lineSpacing() const { return m_lineSpacing; }
    // The widest line of the text, unwrapped.
    int naturalWidth() const;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void rebuild();
    void applyColor();
    QTextCharFormat plainFormat() const;

    ColorRole m_role;
    QString m_text;
    qreal m_lineSpacing;
    mutable int m_naturalWidth = -1;
};

} // namespace parlane
