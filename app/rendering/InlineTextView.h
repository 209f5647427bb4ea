#pragma once
// A read-only, selectable text of a run of Markdown blocks (paragraphs, headings, lists, quotes, raw
// HTML, rules), as tall as its text at the width it is given. It paints its own document rather than
// hosting a text editor, and lays it out only once it knows its width, so a long answer costs a few
// light widgets and one layout. It draws the rules its blocks carry and tells where their quote bars go
// (`FlowDecoration`); list markers and formulas are objects inside the text. Links open only through
// `LinkOpener`; every resource the document could ask for is refused, so no image is ever fetched,
// local or remote. Its context menu ("Copier", "Tout sélectionner") gives way to the menu of a view
// that covers it (ContextMenuHost). Main thread only.
#include "rendering/FlowDecoration.h"

#include <QFont>
#include <QTextCursor>
#include <QWidget>

#include <array>

class QPainter;
class QTextDocument;

namespace parlane {

class InlineTextView : public QWidget {
    Q_OBJECT

public:
    explicit InlineTextView(QWidget* parent = nullptr);

    QTextDocument* document() const { return m_document; }
    // The text as a copy gives it: formulas as "$TeX$", list markers as "7. " or "• ".
    QString toPlainText() const;
    QString selectedText() const;
    bool hasSelection() const { return m_selection.hasSelection(); }
    // What Ctrl+C and Ctrl+A do here, the Édition menu's "Copier" and "Tout sélectionner" and the
    // message menu's "Copier la sélection": the selection as plain text to the clipboard (nothing
    // without one), the whole text selected.
    void copy() const;
    void selectAll();

    // Space kept above the text (the document leaves out its first block's top margin).
    void setTopPadding(int pixels);
    int topPadding() const { return m_topPadding; }

    // Where the bars of the quotes its blocks stand in go, block after block.
    QList<BarSpan> quoteBarSpans() const;

    // Where the text position `position` is drawn, in the view's coordinates.
    QRect cursorRect(int position) const;
    // Where the block holding `position` begins (its space above included), in the view's coordinates.
    int blockTop(int position) const;

    // Past this many characters without a place to break a line (a pasted blob, a hostile answer), the
    // text breaks anywhere: Qt's search for a word boundary grows with the square of such a run (a
    // million characters took minutes to lay out), breaking anywhere stays linear.
    static constexpr int longestUnbrokenRun = 1000;
    // Past this many characters, a paragraph whose text needs no shaping (no combining mark, no joined
    // sequence) is laid out without it: shaping is most of a layout's time (a hostile 100,000-character
    // paragraph: some 55 ms shaped, 5 ms not), and kerning is all it leaves out of a text that long.
    static constexpr int longestShapedBlock = 10'000;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

signals:
    // A link of the text was clicked; the view opens it through the link policy.
    void anchorClicked(const QUrl& link);
    // The document asked for a resource (refused).
    void resourceRequested(const QUrl& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Lays the text out at the view's own width when a probe of another width left it elsewhere.
    void fitToWidth() const;
    // Before a layout: breaks lines anywhere when the text holds a run too long to break at a word, and
    // leaves the shaping out of a paragraph too long to be worth it.
    void chooseLayout() const;
    // Repaints what the layout says changed, given in the document's coordinates.
    void repaintDocumentRect(const QRectF& changed);
    void paintRules(QPainter& painter, const QRectF& exposed) const;
    QString textBetween(int from, int to) const;
    QPointF toDocument(const QPointF& point) const;
    int positionAt(const QPointF& point) const;
    QString anchorAt(const QPointF& point) const;

    // The text's height at the last widths it was laid out at, for the text and font it has now:
    // layouts probe a view at more than one width (a card's, then its column's), and laying the text
    // out again at each probe cost a whole layout of every paragraph of a long answer each time.
    struct LaidOutHeight {
        int width = 0;
        qreal height = 0;
    };
    void rememberHeight(int width, qreal height) const;

    QTextDocument* m_document;
    mutable std::array<LaidOutHeight, 2> m_heights{}; // most recent first; a width of 0 is none
    mutable QFont m_heightsFont;                      // the default font they were measured in
    QTextCursor m_selection;
    QString m_pressedAnchor;
    int m_topPadding = 0;
    mutable bool m_layoutChosen = false; // for the text as it is now
};

} // namespace parlane
