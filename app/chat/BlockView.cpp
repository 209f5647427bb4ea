/*
 * Builds the widget for a Markdown block and, for quotes and lists, the widgets of the blocks
 * inside it. BlockView::make picks the builder by kind. Quotes and list items hand their inner
 * blocks to a BlockList, which calls make again for each, so nesting is followed by recursion. The
 * context goes down with that recursion and carries the font size and whether text takes the
 * secondary colour. New widgets are given the parent passed in.
 */
#include "chat/BlockView.h"

#include "chat/BlockList.h"
#include "chat/CodeBlockView.h"
#include "chat/InlineBuilder.h"
#include "chat/InlineTextView.h"
#include "chat/MathBlockView.h"
#include "chat/ListMarker.h"
#include "chat/QuoteBar.h"
#include "chat/RuleView.h"
#include "chat/TableBlockView.h"
#include "design/DesignTokens.h"

#include <QHBoxLayout>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace parlane {

namespace {

QColor foreground(const BlockContext& context) {
    return DesignTokens::shared().color(context.secondary ? ColorRole::text2 : ColorRole::text);
}

// The empty text view shared by paragraphs, headings and literal text. Its colours go into the
// palette, so text inserted without a colour of its own follows the context.
InlineTextView* textView(const BlockContext& context, QWidget* parent) {
    auto* view = new InlineTextView(parent);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Text, foreground(context));
    palette.setColor(QPalette::Highlight, DesignTokens::shared().color(ColorRole::accentSoft));
    // Selected text keeps the colour it had; the highlight behind it is what changes.
    palette.setColor(QPalette::HighlightedText, foreground(context));
    view->setPalette(palette);
    return view;
}

InlineTextView* inlineText(const QList<MDInline>& inlines, qreal size, QFont::Weight weight,
                           const BlockContext& context, QWidget* parent) {
    InlineTextView* view = textView(context, parent);
    InlineBuilder::text(*view->document(), inlines, size, weight);
    return view;
}

// Text that is shown as written, never interpreted: raw HTML and formulas that could not be drawn.
InlineTextView* literalText(const QString& text, const QFont& font, const QColor& color,
                            const BlockContext& context, QWidget* parent) {
    InlineTextView* view = textView(context, parent);
    QTextCharFormat format;
    format.setFont(font);
    // Set on the characters themselves, so it wins over the palette colour that textView chose
    // from the context.
    format.setForeground(color);
    QTextCursor cursor(view->document());
    cursor.insertText(text, format);
    return view;
}

QWidget* quote(const MDBlock& block, const BlockContext& context, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new QuoteBar(row));
    // A copy, so the secondary colour reaches the blocks inside the quote, nested ones too, but
    // not the siblings that follow it.
    BlockContext quoted = context;
    quoted.secondary = true;
    // The stretch of 1 gives the text the width left by the bar.
    layout->addWidget(new BlockList(block.blocks, 8, quoted, row), 1);
    row->setObjectName(QStringLiteral("markdown-quote"));
    return row;
}

// Chooses the marker in order of precedence: a checkbox first, then a number, then a bullet. The
// test at the top asks whether the item has a checkbox, not whether it is ticked, so an unticked
// one still shows as a task.
ListMarker* marker(const MDBlock& list, const MDListItem& item, qsizetype position, qreal size,
                   QWidget* row) {
    if (item.checkbox) {
        return ListMarker::task(*item.checkbox, size, row);
    }
    if (list.ordered) {
        // Widened before the addition, so a large start cannot overflow a narrower type. A list
        // starting at 3 shows 5 for its third item, at position 2.
        return ListMarker::number(qint64(list.start) + position, size, row);
    }
    return ListMarker::bullet(size, row);
}

QWidget* list(const MDBlock& block, const BlockContext& context, QWidget* parent) {
    auto* stack = new QWidget(parent);
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(5);
    // The position also counts task items: in an ordered list starting at 1 whose second item has
    // a checkbox, the markers are 1, a box, then 3.
    for (qsizetype position = 0; position < block.items.size(); ++position) {
        const MDListItem& item = block.items[position];
        auto* row = new QWidget(stack);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(7);
        // Kept at the top, beside the start of the item, when its blocks run over several lines.
        rowLayout->addWidget(marker(block, item, position, context.fontSize, row), 0, Qt::AlignTop);
        rowLayout->addWidget(new BlockList(item.blocks, 6, context, row), 1);
        layout->addWidget(row);
    }
    stack->setObjectName(QStringLiteral("markdown-list"));
    return stack;
}

// Display formulas are drawn by the formula block, which falls back to the monospaced TeX itself.
QWidget* mathBlock(const QString& tex, const BlockContext& context, QWidget* parent) {
    return new MathBlockView(tex, context.fontSize, parent);
}

} // namespace

qreal BlockView::headingFactor(int level) {
    static constexpr std::array<qreal, 6> factors = {1.45, 1.28, 1.14, 1.05, 1.0, 1.0};
    // Level 2 reads index 1 and gives 1.28, so a text size of 15 becomes 19.2. Level 0 counts as 1
    // and level 9 as 6, which keeps the index inside the array.
    return factors[size_t(std::clamp(level, 1, 6) - 1)];
}

int BlockView::headingTopPadding(int level) {
    // Levels 1 and 2 get 6, the deeper ones 2.
    return std::clamp(level, 1, 6) < 3 ? 6 : 2;
}

// The object names set here and in the helpers tell the kinds apart from outside. The switch has
// no default, so a compiler that checks enum switches can point out a kind added without a case.
QWidget* BlockView::make(const MDBlock& block, const BlockContext& context, QWidget* parent) {
    const qreal size = context.fontSize;
    switch (block.kind) {
    case MDBlock::Kind::Paragraph: {
        InlineTextView* view = inlineText(block.inlines, size, QFont::Normal, context, parent);
        view->setObjectName(QStringLiteral("markdown-paragraph"));
        return view;
    }
    case MDBlock::Kind::Heading: {
        InlineTextView* view =
            inlineText(block.inlines, size * headingFactor(block.level), QFont::DemiBold, context, parent);
        view->setTopPadding(headingTopPadding(block.level));
        view->setObjectName(QStringLiteral("markdown-heading"));
        view->setAccessibleDescription(QStringLiteral("titre"));
        return view;
    }
    case MDBlock::Kind::Code:
        return new CodeBlockView(block.language, block.text, size, parent);
    case MDBlock::Kind::Quote:
        return quote(block, context, parent);
    case MDBlock::Kind::List:
        return list(block, context, parent);
    case MDBlock::Kind::Table:
        return new TableBlockView(block.table, size, parent);
    case MDBlock::Kind::Math:
        return mathBlock(block.text, context, parent);
    case MDBlock::Kind::Html: {
        // Raw HTML is set a little smaller than the text around it: 13.5 for a size of 15.
        InlineTextView* view = literalText(block.text, DesignTokens::codeFont(size * 0.9),
                                           DesignTokens::shared().color(ColorRole::text2), context, parent);
        view->setObjectName(QStringLiteral("markdown-html"));
        return view;
    }
    case MDBlock::Kind::Rule:
        return new RuleView(parent);
    }
    // Reached for a kind with no case above. An empty widget, not null, lets BlockList add the
    // result untested.
    return new QWidget(parent);
}

} // namespace parlane
