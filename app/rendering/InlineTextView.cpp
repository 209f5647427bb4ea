#include "rendering/InlineTextView.h"

#include "design/PlainText.h"
#include "rendering/ContextMenuHost.h"
#include "rendering/FlowDecoration.h"
#include "rendering/InlineFormulaObject.h"
#include "rendering/KeptGlyphs.h"
#include "rendering/LinkOpener.h"
#include "rendering/ListMarkerObject.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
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
    QVariant loadResource(int, const QUrl& name) override {
        m_report(name);
        return {};
    }

private:
    std::function<void(const QUrl&)> m_report;
};

// What an object of the text reads as in a copy; nothing for an object of no known kind.
QString objectText(const QTextFormat& format) {
    if (const QString tex = InlineFormulaObject::tex(format); !tex.isEmpty()) {
        return u'$' + tex + u'$';
    }
    if (const auto marker = ListMarkerObject::marker(format)) {
        return marker->copyText();
    }
    return {};
}

void appendCopied(QString& text, QStringView piece, const QTextFormat& format) {
    for (const QChar character : piece) {
        switch (character.unicode()) {
        case QChar::ObjectReplacementCharacter:
            text += objectText(format);
            break;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
            text += u'\n';
            break;
        case QChar::Nbsp:
            text += u' ';
            break;
        default:
            text += character;
        }
    }
}

// Whether a block of `document` runs more than `limit` characters without a place to break a line.
bool inlineTextViewHasUnbrokenRun(const QTextDocument& document, int limit) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() <= limit) {
            continue;
        }
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, block.text());
        qsizetype previous = 0;
        for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
            if (next - previous > limit) {
                return true;
            }
            previous = next;
        }
    }
    return false;
}

// Whether `text` reads the same laid out without shaping: characters then map to glyphs one by one, with
// no kerning and no ligatures (Qt still shapes the scripts that cannot do without). Combining marks and
// joined sequences need shaping to be placed, so a text holding one is shaped whatever its length.
bool readsUnshaped(const QString& text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t character = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        if (QChar::isMark(character) || character == 0x200D) {
            return false;
        }
    }
    return true;
}

bool isUnshaped(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!(it.fragment().charFormat().fontStyleStrategy() & QFont::PreferNoShaping)) {
            return false;
        }
    }
    return true;
}

} // namespace

InlineTextView::InlineTextView(QWidget* parent)
    : QWidget(parent)
    , m_document(new RefusingDocument([this](const QUrl& name) { emit resourceRequested(name); }, this)) {
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    keepShapedGlyphs(m_document);
    // The layout is made while the document is empty, with its object handlers, and lays nothing out
    // until a width is set: built text is laid out once, at the width it is shown at.
    InlineFormulaObject::install(m_document);
    ListMarkerObject::install(m_document);
    m_document->setPageSize(QSizeF(0, 0));
    m_selection = QTextCursor(m_document);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &InlineTextView::anchorClicked, this,
            [](const QUrl& url) { LinkOpener::open(url.toString(QUrl::FullyEncoded)); });
    // A run that grows or changes at its end repaints only the blocks its layout redid (and the area it
    // grew by), not the text above them.
    setAttribute(Qt::WA_StaticContents);
    connect(m_document, &QTextDocument::contentsChanged, this, [this] {
        m_layoutChosen = false;
        m_heights = {};
        updateGeometry();
    });
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            [this](const QRectF& changed) { repaintDocumentRect(changed); });
}

QString InlineTextView::toPlainText() const {
    return textBetween(0, m_document->characterCount() - 1);
}

QString InlineTextView::selectedText() const {
    if (!m_selection.hasSelection()) {
        return {};
    }
    return textBetween(m_selection.selectionStart(), m_selection.selectionEnd());
}

QString InlineTextView::textBetween(int from, int to) const {
    QString text;
    for (QTextBlock block = m_document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from) {
            text += u'\n';
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end) {
                appendCopied(text, QStringView(fragment.text()).mid(start - fragment.position(), end - start),
                             fragment.charFormat());
            }
        }
    }
    return text;
}

void InlineTextView::repaintDocumentRect(const QRectF& changed) {
    // The layout reports unbounded rectangles ("from here down"): clip them before converting.
    const QRectF shown = QRectF(rect()).translated(0, -m_topPadding);
    const QRectF area = changed.intersected(shown);
    if (!area.isEmpty()) {
        update(area.translated(0, m_topPadding).toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void InlineTextView::setTopPadding(int pixels) {
    if (pixels != m_topPadding) {
        m_topPadding = pixels;
        update();
    }
    updateGeometry();
}

QRect InlineTextView::cursorRect(int position) const {
    fitToWidth();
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

int InlineTextView::blockTop(int position) const {
    fitToWidth();
    const QTextBlock block = m_document->findBlock(position);
    if (!block.isValid() || block.position() == 0) {
        return 0;
    }
    const QRectF rect = m_document->documentLayout()->blockBoundingRect(block);
    return std::max(0, int(std::floor(rect.top() - block.blockFormat().topMargin())) + m_topPadding);
}

int InlineTextView::heightForWidth(int width) const {
    // No text is laid out for a column without room (a layout not yet given its width).
    if (width <= 0) {
        return sizeHint().height();
    }
    // A probe at another width lays the text out there, once; the view lays it out again at its own
    // width only if it is drawn or used before being resized to the probed width.
    chooseLayout();
    if (m_document->defaultFont() != m_heightsFont) {
        m_heights = {};
        m_heightsFont = m_document->defaultFont();
    }
    if (m_document->textWidth() != width) {
        const auto known =
            std::find_if(m_heights.cbegin(), m_heights.cend(),
                         [width](const LaidOutHeight& laidOut) { return laidOut.width == width; });
        if (known != m_heights.cend()) {
            return m_topPadding + int(std::ceil(known->height));
        }
        m_document->setTextWidth(width);
    }
    const qreal height = m_document->size().height();
    rememberHeight(width, height);
    return m_topPadding + int(std::ceil(height));
}

void InlineTextView::rememberHeight(int width, qreal height) const {
    if (m_heights[0].width != width) {
        m_heights[1] = m_heights[0];
    }
    m_heights[0] = {width, height};
}

QSize InlineTextView::sizeHint() const {
    // Never lays the text out: layouts measure it through heightForWidth at the width it gets. Until
    // then, one line is the hint.
    const qreal shown = m_document->textWidth();
    if (shown <= 0) {
        return {320, m_topPadding + QFontMetrics(m_document->defaultFont()).height()};
    }
    return {int(shown), m_topPadding + int(std::ceil(m_document->size().height()))};
}

void InlineTextView::fitToWidth() const {
    chooseLayout();
    if (width() > 0 && m_document->textWidth() != width()) {
        m_document->setTextWidth(width());
    }
}

void InlineTextView::chooseLayout() const {
    if (m_layoutChosen) {
        return;
    }
    const QTextOption::WrapMode mode = inlineTextViewHasUnbrokenRun(*m_document, longestUnbrokenRun)
                                           ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (m_document->defaultTextOption().wrapMode() != mode) {
        QTextOption option = m_document->defaultTextOption();
        option.setWrapMode(mode);
        m_document->setDefaultTextOption(option);
    }
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (block.length() > longestShapedBlock && !isUnshaped(block) && readsUnshaped(block.text())) {
            QTextCursor whole(block);
            whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat unshaped;
            unshaped.setFontStyleStrategy(
                QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferNoShaping));
            whole.mergeCharFormat(unshaped);
        }
    }
    // Set last: changing a block's format announces a change of the contents.
    m_layoutChosen = true;
}

void InlineTextView::resizeEvent(QResizeEvent* event) {
    fitToWidth();
    // A new width lays the text out again (the layout says so); a taller view only shows more.
    if (event->oldSize().width() != width()) {
        update();
    }
}

void InlineTextView::paintEvent(QPaintEvent* event) {
    fitToWidth();
    QPainter painter(this);
    painter.translate(0, m_topPadding);
    const QRectF exposed = QRectF(event->rect()).translated(0, -m_topPadding);
    paintRules(painter, exposed);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = exposed;
    if (m_selection.hasSelection()) {
        // Selected runs keep their own colours (links, quotes) over the highlight.
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = m_selection;
        selection.format.setBackground(palette().color(QPalette::Highlight));
        context.selections.append(selection);
    }
    m_document->documentLayout()->draw(&painter, context);
}

void InlineTextView::paintRules(QPainter& painter, const QRectF& exposed) const {
    const QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    QTextBlock block =
        m_document->findBlock(std::max(0, layout->hitTest(QPointF(0, exposed.top()), Qt::FuzzyHit)));
    for (; block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.top() > exposed.bottom()) {
            break;
        }
        const QTextBlockFormat format = block.blockFormat();
        if (FlowDecoration::isRule(format)) {
            FlowDecoration::paintRule(painter, format.leftMargin(), width(), rect.top());
        }
    }
}

QList<BarSpan> InlineTextView::quoteBarSpans() const {
    fitToWidth();
    const QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    // A block's band runs from the end of the block above, its space above included (the first block's
    // is the view's padding), to where the block below begins its own: bars of one quote touch.
    auto bandTop = [this, layout](const QTextBlock& block) {
        return layout->blockBoundingRect(block).top() -
               (block.position() == 0 ? m_topPadding : block.blockFormat().topMargin());
    };
    QList<BarSpan> spans;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QList<QuoteBar> bars = FlowDecoration::bars(block.blockFormat());
        if (bars.isEmpty()) {
            continue;
        }
        const qreal top = layout->blockBoundingRect(block).top();
        const qreal bottom = block.next().isValid() ? bandTop(block.next()) : m_document->size().height();
        for (const QuoteBar& bar : bars) {
            spans.append({bar.x, m_topPadding + (bar.openAbove ? bandTop(block) : top), m_topPadding + bottom,
                          bar.openAbove});
        }
    }
    return spans;
}

QPointF InlineTextView::toDocument(const QPointF& point) const {
    return point - QPointF(0, m_topPadding);
}

int InlineTextView::positionAt(const QPointF& point) const {
    fitToWidth();
    const int position = m_document->documentLayout()->hitTest(toDocument(point), Qt::FuzzyHit);
    return position < 0 ? 0 : position;
}

QString InlineTextView::anchorAt(const QPointF& point) const {
    fitToWidth();
    return m_document->documentLayout()->anchorAt(toDocument(point));
}

void InlineTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedAnchor = anchorAt(event->position());
    if (event->modifiers() & Qt::ShiftModifier) {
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
    m_pressedAnchor.clear();
    if (m_selection.hasSelection() && QApplication::clipboard()->supportsSelection()) {
        QApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
}

void InlineTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    m_selection.setPosition(positionAt(event->position()));
    m_selection.select(QTextCursor::WordUnderCursor);
    update();
}

void InlineTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InlineTextView::contextMenuEvent(QContextMenuEvent* event) {
    if (ContextMenuHost::covers(this)) {
        event->ignore(); // on to the view's own menu, which offers to copy the selection
        return;
    }
    QMenu menu(this);
    QAction* copy =
        menu.addAction(PlainText::menuText(QStringLiteral("Copier")), this, &InlineTextView::copy);
    copy->setEnabled(m_selection.hasSelection());
    menu.addAction(PlainText::menuText(QStringLiteral("Tout sélectionner")), this,
                   &InlineTextView::selectAll);
    menu.exec(event->globalPos());
}

void InlineTextView::copy() const {
    if (m_selection.hasSelection()) {
        QApplication::clipboard()->setText(selectedText());
    }
}

void InlineTextView::selectAll() {
    m_selection.select(QTextCursor::Document);
    update();
}

} // namespace parlane
