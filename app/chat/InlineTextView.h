#pragma once
// A read-only, selectable text of one Markdown block, as tall as its text at the width it is given.
// It paints its own document rather than hosting a text editor, so a long answer costs one light
// widget per block. Links open only through `LinkOpener`; every resource the document could ask for is
// refused, so no image is ever fetched, local or remote. Main thread only.
#include <QTextCursor>
#include <QWidget>

class QTextDocument;

namespace parlane {

class InlineTextView : public QWidget {
    Q_OBJECT

public:
    explicit InlineTextView(QWidget* parent = nullptr);

    QTextDocument* document() const { return m_document; }
    QString toPlainText() const;
    QString selectedText() const;

    // Space kept above the text (headings).
    void setTopPadding(int pixels);
    int topPadding() const { return m_topPadding; }

    // Where the text position `position` is drawn, in the view's coordinates.
    QRect cursorRect(int position) const;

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
    QPointF toDocument(const QPointF& point) const;
    int positionAt(const QPointF& point) const;
    QString anchorAt(const QPointF& point) const;
    void copySelection() const;

    QTextDocument* m_document;
    QTextCursor m_selection;
    QString m_pressedAnchor;
    int m_topPadding = 0;
};

} // namespace parlane
