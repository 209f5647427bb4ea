#pragma once
// A label of text from anywhere, always shown as plain text, in a token colour that follows the
// appearance. Optionally selectable (mouse and keyboard) and wrapping; a wrapping label asks for the
// width of its longest line, so in a row it stays narrow around a short text and wraps a long one
// only where the row runs out of room.
#include "design/DesignTokens.h"

#include <QLabel>

#include <array>

namespace parlane {

class TokenLabel : public QLabel {
    Q_OBJECT

public:
    TokenLabel(ColorRole role, const QFont& font, QWidget* parent = nullptr);
    // A label already holding `text`.
    static TokenLabel* make(const QString& text, ColorRole role, const QFont& font, QWidget* parent);

    ColorRole colorRole() const { return m_role; }
    void setColorRole(ColorRole role);
    // Sets `text` verbatim.
    void setPlainText(const QString& text);
    void setSelectable(bool selectable);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

private:
    // What measuring the text gave last, kept while the text, font and margins stay: a wrapped label
    // lays its text out again at every question, and a page's layouts ask every label at every pass.
    struct Measure {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        bool wrap = false;
        Qt::TextFormat format = Qt::PlainText;
        // Heights by width (layouts ask at a few widths in turn), the oldest replaced first.
        std::array<QSize, 4> heights{QSize(-1, 0), QSize(-1, 0), QSize(-1, 0), QSize(-1, 0)};
        size_t next = 0;
        qreal widest = -1; // the longest line's advance, negative when not measured
    };

    void applyColor();
    // Drops the measures when what they depend on changed.
    void refreshMeasure() const;

    ColorRole m_role;
    mutable Measure m_measure;
};

} // namespace parlane
