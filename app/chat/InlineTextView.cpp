#include "chat/InlineTextView.h"

#include "chat/LinkOpener.h"
#include "design/PlainText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <cmath>
#include <functional>

namespace parlane {

namespace {

// A document that never loads anything: model text must not reach a file or the network.
class RefusingDocument : public QTextDocument {
public:
    RefusingDocument(std::function<void(const QUrl&)> report, QObject* parent)
        : QTextDocument(parent)
        , m_report(std::move(report)) {}

protected:
    // Can run in the middle of a layout, so whatever listens to the report runs there too. The
    // invalid variant means "no data", where the base class would try to read a local file.
    QVariant loadResource(int, const QUrl& name) override {
        m_report(name);
        return {};
    }

private:
    std::function<void(const QUrl&)> m_report;
};

} // namespace

InlineTextView::InlineTextView(QWidget* parent)
    : QWidget(parent)
    , m_document(new RefusingDocument([this](const QUrl& name) { emit resourceRequested(name); }, this)) {
    // With no margin the document's size is the text's own, so heights and hit tests need only the
    // top padding added or removed.
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    m_selection = QTextCursor(m_document);
    setFocusPolicy(Qt::ClickFocus);
    // Moves with no button held are needed for the hand cursor over links in mouseMoveEvent.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The view listens to its own signal, so other receivers see the same click. The address is
    // passed percent-encoded: a space in it becomes %20.
    connect(this, &InlineTextView::anchorClicked, this,
            [](const QUrl& url) { LinkOpener::open(url.toString(QUrl::FullyEncoded)); });
}

QString InlineTextView::toPlainText() const {
    return m_document->toPlainText();
}

QString InlineTextView::selectedText() const {
    // The fragment gives line feeds between paragraphs, where the cursor's own selectedText()
    // would give U+2029 separators.
    return m_selection.hasSelection() ? QTextDocumentFragment(m_selection).toPlainText() : QString();
}

void InlineTextView::setTopPadding(int pixels) {
    m_topPadding = pixels;
    // The padding is part of the reported height, so the parent layout has to measure again.
    updateGeometry();
}

// Empty when the position lies outside the document or its block has no line there. Lines count
// from the start of their block: position 25 in a block that starts at 20 is looked up as 5.
// Rounding outwards to whole pixels can make the result 2 wide: x from 10.4 to 11.4 becomes 10 to
// 12.
QRect InlineTextView::cursorRect(int position) const {
    const QTextBlock block = m_document->findBlock(position);
    const QTextLayout* layout = block.layout();
    if (!layout) {
        return {};
    }
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (!line.isValid()) {
        return {};
    }
    const QPointF origin = m_document->documentLayout()->blockBoundingRect(block).topLeft();
    const qreal x = line.cursorToX(position - block.position());
    return QRectF(origin.x() + x, origin.y() + line.y() + m_topPadding, 1, line.height()).toAlignedRect();
}

// Measuring means wrapping the document at `width`, so this const method changes the document.
// Heights round up to keep the last line whole: 40.2 of text under a padding of 8 gives 49.
int InlineTextView::heightForWidth(int width) const {
    const qreal shown = m_document->textWidth();
    if (shown == width) {
        return m_topPadding + int(std::ceil(m_document->size().height()));
    }
    m_document->setTextWidth(width);
    const int height = m_topPadding + int(std::ceil(m_document->size().height()));
    // A layout may ask about a width the view never takes: a shown text stays wrapped at its own width
    // (a hidden one is resized before it is drawn).
    if (isVisible() && shown > 0 && this->width() == int(shown)) {
        // No resize event follows a mere measurement, so without this the next paint would use the
        // wrapping of the width asked about.
        m_document->setTextWidth(shown);
    }
    return height;
}

QSize InlineTextView::sizeHint() const {
    // Never lays the text out: layouts measure it through heightForWidth at the width it gets. Until
    // then, one line is the hint.
    const qreal shown = m_document->textWidth();
    // The text width is -1 until something sets one.
    if (shown <= 0) {
        return {320, m_topPadding + QFontMetrics(m_document->defaultFont()).height()};
    }
    return {int(shown), heightForWidth(int(shown))};
}

void InlineTextView::resizeEvent(QResizeEvent*) {
    // Sets the wrapping that painting and hit testing rely on.
    m_document->setTextWidth(width());
}

void InlineTextView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate(0, m_topPadding);
    // The context's cursor position stays at its default of -1, so no caret is drawn.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    if (m_selection.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = m_selection;
        selection.format.setBackground(palette().color(QPalette::Highlight));
        selection.format.setForeground(palette().color(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    m_document->documentLayout()->draw(&painter, context);
}

QPointF InlineTextView::toDocument(const QPointF& point) const {
    return point - QPointF(0, m_topPadding);
}

// The fuzzy hit picks the nearest position, so a drag beyond the text still selects; a miss (-1)
// counts as the start.
int InlineTextView::positionAt(const QPointF& point) const {
    const int position = m_document->documentLayout()->hitTest(toDocument(point), Qt::FuzzyHit);
    return position < 0 ? 0 : position;
}

// Unlike positionAt, this needs an exact hit: blank space beside a link gives an empty string.
QString InlineTextView::anchorAt(const QPointF& point) const {
    return m_document->documentLayout()->anchorAt(toDocument(point));
}

void InlineTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Kept for the release, which opens a link only if it ends on the same address.
    m_pressedAnchor = anchorAt(event->position());
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift keeps the anchor: with 5 to 9 selected, a click at 14 selects 5 to 14. A plain
        // click moves both ends and so drops the selection.
        m_selection.setPosition(positionAt(event->position()), QTextCursor::KeepAnchor);
    } else {
        m_selection.setPosition(positionAt(event->position()));
    }
    update();
}

void InlineTextView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        m_selection.setPosition(positionAt(event->position()), QTextCursor::KeepAnchor);
        update();
        return;
    }
    setCursor(anchorAt(event->position()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void InlineTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QString anchor = anchorAt(event->position());
    // A click on a link opens it; a drag that started on it only selects.
    if (!m_selection.hasSelection() && !anchor.isEmpty() && anchor == m_pressedAnchor) {
        emit anchorClicked(QUrl(anchor));
    }
    // A double click sends no second press event, so its release finds an empty string here and
    // does not open the link again.
    m_pressedAnchor.clear();
    // On platforms with a separate mouse selection, selected text goes there at once; the ordinary
    // clipboard changes only in copySelection.
    if (m_selection.hasSelection() && QApplication::clipboard()->supportsSelection()) {
        QApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
}

void InlineTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Collapses the old selection first, so the word is the one under the pointer.
    m_selection.setPosition(positionAt(event->position()));
    m_selection.select(QTextCursor::WordUnderCursor);
    update();
}

void InlineTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        m_selection.select(QTextCursor::Document);
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InlineTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy =
        menu.addAction(PlainText::menuText(QStringLiteral("Copier")), this, &InlineTextView::copySelection);
    copy->setEnabled(m_selection.hasSelection());
    menu.addAction(PlainText::menuText(QStringLiteral("Tout sélectionner")), this, [this] {
        m_selection.select(QTextCursor::Document);
        update();
    });
    menu.exec(event->globalPos());
}

void InlineTextView::copySelection() const {
    // The menu greys out its entry, but the copy shortcut arrives unchecked; with nothing selected
    // the clipboard keeps its content.
    if (m_selection.hasSelection()) {
        QApplication::clipboard()->setText(selectedText());
    }
}

} // namespace parlane
