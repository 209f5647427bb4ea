/*
 * Lays Markdown blocks out as a list of widgets, the segments. Consecutive text blocks share one
 * InlineTextView, a run, while code, tables and formulas each get a BlockSlot, which ends the run.
 * Containers draw nothing themselves: quotes and lists change the indent and queue bars, markers
 * and the gap above, and the next element opened, text or widget, takes them. Each container must
 * therefore set this state before appending its children and restore it afterwards. The run's
 * document stays in one edit block until closeRun().
 */
#include "rendering/FlowBuilder.h"

#include "design/DesignTokens.h"
#include "design/TokenPalette.h"
#include "rendering/BlockSlot.h"
#include "rendering/CodeBlockView.h"
#include "rendering/InlineBuilder.h"
#include "rendering/InlineTextView.h"
#include "rendering/ListMarkerObject.h"
#include "rendering/MathBlockView.h"
#include "rendering/TableBlockView.h"

#include <QTextBlockFormat>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <utility>

namespace parlane {

namespace {

constexpr int topLevelSpacing = 10;
constexpr int quoteSpacing = 8;
constexpr int flowBuilderItemSpacing = 5;
constexpr int itemBlockSpacing = 6;
// A list is padded 4 px on its leading edge; its items' text starts 7 px after the marker's box.
constexpr qreal flowBuilderListPadding = 4;
constexpr qreal markerSpacing = 7;

// The extra distance between lines grows with the text: a size of 15 gives 4.2 px.
QTextBlockFormat spacedLines(qreal size) {
    QTextBlockFormat format;
    format.setLineHeight(size * 0.28, QTextBlockFormat::LineDistanceHeight);
    return format;
}

} // namespace

// When the last segment is a text run, building resumes at its end, so that text appended later
// continues the same document. After any other segment, the first text block creates a new run.
FlowBuilder::FlowBuilder(QList<QWidget*>& segments, const BlockContext& context, QWidget* parent)
    : m_segments(segments)
    , m_context(context)
    , m_parent(parent) {
    if (!segments.isEmpty()) {
        m_run = qobject_cast<InlineTextView*>(segments.last());
    }
    if (m_run != nullptr) {
        m_cursor = QTextCursor(m_run->document());
        m_cursor.movePosition(QTextCursor::End);
        m_cursor.beginEditBlock();
    }
}

// Ends the edit block that may still be open on the last run; a QTextDocument defers its layout
// until the outermost edit block ends.
FlowBuilder::~FlowBuilder() {
    closeRun();
}

qreal FlowBuilder::headingFactor(int level) {
    static constexpr std::array<qreal, 6> factors = {1.45, 1.28, 1.14, 1.05, 1.0, 1.0};
    // Levels outside 1 to 6 are clamped first, which keeps the index within the array.
    return factors[size_t(std::clamp(level, 1, 6) - 1)];
}

int FlowBuilder::headingTopPadding(int level) {
    return std::clamp(level, 1, 6) < 3 ? 6 : 2;
}

void FlowBuilder::append(const QList<MDBlock>& blocks) {
    // The very first block has no space above it; when earlier segments exist, the new blocks are
    // spaced from them as from their own siblings.
    m_gap = m_segments.isEmpty() ? 0 : topLevelSpacing;
    appendBlocks(blocks, topLevelSpacing);
}

// The gap is pending state, not a margin set here: a list opening a quote passes the quote's gap
// on to its own first item, so nested containers do not add up their spacing.
void FlowBuilder::appendBlocks(const QList<MDBlock>& blocks, int spacing) {
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        // The first block takes the space its container was given.
        if (index > 0) {
            m_gap = spacing;
        }
        appendBlock(blocks[index]);
    }
}

void FlowBuilder::appendBlock(const MDBlock& block) {
    const qreal size = m_context.fontSize;
    switch (block.kind) {
    case MDBlock::Kind::Paragraph:
        appendText(block.inlines, size, QFont::Normal, 0);
        break;
    case MDBlock::Kind::Heading:
        // Added to the pending gap, not replacing it: a level 1 heading after another top-level
        // block gets 10 + 6 = 16 px.
        m_gap += headingTopPadding(block.level);
        appendText(block.inlines, size * headingFactor(block.level), QFont::DemiBold,
                   std::clamp(block.level, 1, 6));
        break;
    case MDBlock::Kind::Code:
        appendWidget(new CodeBlockView(block.language, block.text, size));
        break;
    case MDBlock::Kind::Quote:
        appendQuote(block);
        break;
    case MDBlock::Kind::List:
        appendList(block);
        break;
    case MDBlock::Kind::Table:
        appendWidget(new TableBlockView(block.table, size));
        break;
    case MDBlock::Kind::Math:
        // The formula block falls back to the monospaced TeX itself.
        appendWidget(new MathBlockView(block.text, size));
        break;
    case MDBlock::Kind::Html:
        appendLiteral(block.text);
        break;
    case MDBlock::Kind::Rule:
        appendRule();
        break;
    }
}

void FlowBuilder::appendText(const QList<MDInline>& inlines, qreal size, QFont::Weight weight, int level) {
    QTextBlockFormat format = spacedLines(size);
    if (level > 0) {
        format.setHeadingLevel(level);
    }
    openTextBlock(format);
    InlineBuilder::append(m_cursor, inlines, size, weight, textColor());
}

// Raw HTML is shown as written, never interpreted, its lines kept inside one block.
void FlowBuilder::appendLiteral(const QString& text) {
    openTextBlock(QTextBlockFormat());
    QString shown = text;
    // Trailing newlines would otherwise show as empty lines at the end of the block.
    while (shown.endsWith(u'\n')) {
        shown.chop(1);
    }
    shown.replace(u'\n', QChar::LineSeparator);
    QTextCharFormat format;
    format.setFont(DesignTokens::codeFont(m_context.fontSize * 0.9));
    format.setForeground(DesignTokens::shared().color(ColorRole::text2));
    m_cursor.insertText(shown, format);
}

void FlowBuilder::appendRule() {
    QTextBlockFormat format;
    format.setLineHeight(FlowDecoration::ruleHeight, QTextBlockFormat::FixedHeight);
    FlowDecoration::setRule(format);
    // The block receives no text; it goes through openTextBlock() like the others, so a rule
    // inside a quote or list gets the indent, bars and markers too.
    openTextBlock(format);
}

void FlowBuilder::appendQuote(const MDBlock& quote) {
    // Recorded at the indent before it is widened, which puts the bar left of the quote's text.
    // Nested quotes stack their bars in this list, outermost first.
    m_bars.append({m_indent, false});
    const qreal indent =
        std::exchange(m_indent, m_indent + FlowDecoration::barWidth + FlowDecoration::barSpacing);
    const bool secondary = std::exchange(m_context.secondary, true);
    appendBlocks(quote.blocks, quoteSpacing);
    // Restores the saved value instead of clearing it, so that text after a nested quote keeps the
    // outer quote's secondary colour.
    m_context.secondary = secondary;
    m_indent = indent;
    m_bars.removeLast();
}

void FlowBuilder::appendList(const MDBlock& list) {
    const qreal indent = m_indent;
    const qreal left = indent + flowBuilderListPadding;
    // One box width for the whole list, so that its dots and its items' text line up.
    QList<ListMarker> markers;
    qreal box = 0;
    for (qsizetype position = 0; position < list.items.size(); ++position) {
        markers.append(ListMarker::forItem(list, position, m_context.fontSize));
        box = std::max(box, markers.last().boxWidth());
    }
    for (qsizetype position = 0; position < list.items.size(); ++position) {
        if (position > 0) {
            m_gap = flowBuilderItemSpacing;
        }
        // Queued until an element opens. If the item begins with another list, that list's first
        // marker joins this one in the queue and both end up on the same line.
        m_markers.append({markers[position], left, box});
        // With an indent of 0 and a box 12 px wide, the marker starts at 4 and the text at 4 + 12
        // + 7 = 23.
        m_indent = left + box + markerSpacing;
        appendBlocks(list.items[position].blocks, itemBlockSpacing);
        // An item with nothing to show still shows its marker.
        if (!m_markers.isEmpty()) {
            openTextBlock(spacedLines(m_context.fontSize));
        }
        m_indent = indent;
    }
}

void FlowBuilder::appendWidget(QWidget* block) {
    // Ends the run first, so that text after the widget starts a new segment below it instead of
    // joining the text above.
    closeRun();
    const int gap = std::exchange(m_gap, 0);
    m_segments.append(
        new BlockSlot(block, m_indent, gap, takeBars(), std::exchange(m_markers, {}), m_parent));
}

void FlowBuilder::openTextBlock(QTextBlockFormat format) {
    format.setLeftMargin(m_indent);
    FlowDecoration::setBars(format, takeBars());
    // The first line starts at the first marker's box and hangs the item's other lines past them.
    if (!m_markers.isEmpty()) {
        // Negative: a marker at 4 with text at 23 gives -19, which pulls back the first line
        // alone.
        format.setTextIndent(m_markers.first().left - m_indent);
    }
    const int gap = std::exchange(m_gap, 0);
    if (m_run == nullptr) {
        // A document leaves out its first block's top margin: the view keeps that space.
        m_run = newRun();
        m_run->setTopPadding(gap);
        m_cursor = QTextCursor(m_run->document());
        m_cursor.beginEditBlock();
        m_cursor.setBlockFormat(format);
    } else {
        format.setTopMargin(gap);
        // The empty character format keeps the previous block's font and colour from carrying over
        // into this one.
        m_cursor.insertBlock(format, QTextCharFormat());
    }
    for (qsizetype index = 0; index < m_markers.size(); ++index) {
        const PlacedMarker& placed = m_markers[index];
        // A marker's span reaches to the next marker, or to the text for the last one. With
        // markers at 4 and 27 and text at 46, the spans are 23 and 19, which together make up the
        // 42 px of negative indent.
        const qreal end = index + 1 < m_markers.size() ? m_markers[index + 1].left : m_indent;
        ListMarkerObject::insert(m_cursor, placed.marker, placed.boxWidth, end - placed.left);
    }
    m_markers.clear();
}

InlineTextView* FlowBuilder::newRun() {
    auto* run = new InlineTextView(m_parent);
    run->setObjectName(QStringLiteral("markdown-text"));
    TokenPalette::tint(run,
                       {{QPalette::Text, ColorRole::text}, {QPalette::Highlight, ColorRole::accentSoft}});
    run->document()->setDefaultFont(DesignTokens::uiFont(m_context.fontSize));
    m_segments.append(run);
    return run;
}

void FlowBuilder::closeRun() {
    if (m_run != nullptr) {
        m_cursor.endEditBlock();
        // Forgetting the run makes a second call harmless, as when the destructor follows a
        // widget, and tells openTextBlock() to create a new one.
        m_run = nullptr;
        m_cursor = QTextCursor();
    }
}

QList<QuoteBar> FlowBuilder::takeBars() {
    // Copied before the flags change, so the element being opened still sees a new quote's bar as
    // starting there.
    const QList<QuoteBar> bars = m_bars;
    // Past its first element, a quote's bar runs on from the element above.
    for (QuoteBar& bar : m_bars) {
        bar.openAbove = true;
    }
    return bars;
}

QColor FlowBuilder::textColor() const {
    return m_context.secondary ? DesignTokens::shared().color(ColorRole::text2) : QColor();
}

} // namespace parlane
