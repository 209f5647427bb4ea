/*
 * Turns a cmark syntax tree into block and inline values. Blocks recurse through convertDocument
 * and convertBlock, and their text goes through convertInlines and convertInline. Formulas arrive
 * as tokens that index the placeholder list: textInlines turns them into math runs, and
 * restorePlaceholders puts their source back where only a string fits, as in code, HTML and URLs.
 * Blocks and inlines share one depth counter, past whose limit a subtree collapses to its text;
 * const methods change that counter, so simultaneous conversions on one converter would disturb
 * each other's depth.
 */
#include "text/MarkdownConverter.h"

#include "text/CmarkDocument.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>

// Node kinds registered by the extensions library; its installed headers do not declare them.
extern "C" {
// These are variables filled in when the extensions are registered, not constants, so they cannot
// be case labels and are compared with if after the switches.
extern cmark_node_type CMARK_NODE_TABLE;
extern cmark_node_type CMARK_NODE_TABLE_ROW;
extern cmark_node_type CMARK_NODE_TABLE_CELL;
extern cmark_node_type CMARK_NODE_STRIKETHROUGH;
}

namespace parlane {

namespace {

// Sizing the lists up front saves their regrowth, the main cost of conversion after the strings.
qsizetype childCount(cmark_node* node) {
    qsizetype count = 0;
    for (cmark_node* child = cmark_node_first_child(node); child != nullptr; child = cmark_node_next(child)) {
        ++count;
    }
    return count;
}

QString literal(cmark_node* node) {
    // The bytes stay owned by the node and are copied here. A node without a literal yields a null
    // pointer, which fromUtf8 turns into a null string.
    return QString::fromUtf8(cmark_node_get_literal(node));
}

QString renderedMarkdown(cmark_node* node) {
    // Width 0 turns line wrapping off. The caller owns the returned buffer and must give it back
    // to the allocator passed in here, once the text has been copied.
    char* rendered =
        cmark_render_commonmark_with_mem(node, CMARK_OPT_DEFAULT, 0, cmark_get_default_mem_allocator());
    const QString text = QString::fromUtf8(rendered);
    cmark_get_default_mem_allocator()->free(rendered);
    return text;
}

// The concatenated text of a node's descendants, walked with cmark's iterator rather than by
// recursion: an image's alternative text, and the text of containers nested too deep. Blocks end with
// a line feed when `blockBreaks` is set.
QString descendantText(cmark_node* node, bool blockBreaks = false) {
    QString text;
    cmark_iter* iterator = cmark_iter_new(node);
    for (cmark_event_type event = cmark_iter_next(iterator); event != CMARK_EVENT_DONE;
         event = cmark_iter_next(iterator)) {
        cmark_node* current = cmark_iter_get_node(iterator);
        const cmark_node_type type = cmark_node_get_type(current);
        // cmark sends leaves an enter event but no exit, so only containers come here. The
        // endsWith test stops blocks that close together from piling up line feeds: a paragraph
        // inside an item inside a list ends with one, not three.
        if (event == CMARK_EVENT_EXIT) {
            if (blockBreaks && (type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK &&
                !text.endsWith(u'\n')) {
                text += QLatin1Char('\n');
            }
            continue;
        }
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE || type == CMARK_NODE_HTML_INLINE ||
            type == CMARK_NODE_CODE_BLOCK || type == CMARK_NODE_HTML_BLOCK) {
            text += literal(current);
        } else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) {
            text += blockBreaks && type == CMARK_NODE_LINEBREAK ? QLatin1Char('\n') : QLatin1Char(' ');
        }
    }
    cmark_iter_free(iterator);
    return text;
}

// Strips line breaks only, so spaces that indent the first line survive. Text made of nothing else
// gives an empty string.
QString withoutEdgeNewlines(QString text) {
    auto isNewline = [](QChar unit) { return unit == u'\n' || unit == u'\r'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isNewline(text[start])) {
        ++start;
    }
    while (end > start && isNewline(text[end - 1])) {
        --end;
    }
    return text.sliced(start, end - start);
}

} // namespace

// Counts one nesting level for the life of a scope; the destructor takes it back on every return
// path. A quote holding a paragraph holding emphasis holding text reaches depth 4. List items,
// table rows and cells add no level, since they do not pass through convertBlock or convertInline
// themselves.
struct MarkdownConverter::DepthGuard {
    explicit DepthGuard(const MarkdownConverter& converter)
        : converter(converter) {
        ++converter.depth;
    }
    ~DepthGuard() { --converter.depth; }
    bool tooDeep() const { return converter.depth > maxDepth; }
    const MarkdownConverter& converter;
};

// Serves quotes and list items as well as the document. A child may append several blocks or none,
// so the reserved count is only an estimate.
QList<MDBlock> MarkdownConverter::convertDocument(cmark_node* document) const {
    QList<MDBlock> blocks;
    blocks.reserve(childCount(document));
    for (cmark_node* child = cmark_node_first_child(document); child != nullptr;
         child = cmark_node_next(child)) {
        convertBlock(child, blocks);
    }
    return blocks;
}

void MarkdownConverter::convertBlock(cmark_node* node, QList<MDBlock>& into) const {
    const DepthGuard guard(*this);
    // A node exactly at maxDepth is still converted in full; the first one below it becomes text,
    // and its children are not converted one by one.
    if (guard.tooDeep()) {
        // Rendering such a node back to Markdown costs time in the square of its depth.
        const QString text = descendantText(node, true).trimmed();
        if (!text.isEmpty()) {
            QList<MDInline> inlines;
            textInlines(text, inlines);
            into.append(MDBlock::paragraph(inlines));
        }
        return;
    }
    const cmark_node_type type = cmark_node_get_type(node);
    switch (type) {
    case CMARK_NODE_PARAGRAPH:
        convertParagraph(node, into);
        return;
    case CMARK_NODE_HEADING:
        into.append(MDBlock::heading(cmark_node_get_heading_level(node), convertInlines(node)));
        return;
    case CMARK_NODE_CODE_BLOCK:
        into.append(convertCodeBlock(node));
        return;
    case CMARK_NODE_BLOCK_QUOTE:
        into.append(MDBlock::quote(convertDocument(node)));
        return;
    case CMARK_NODE_LIST:
        if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST) {
            into.append(MDBlock::list(true, cmark_node_get_list_start(node), convertListItems(node)));
        } else {
            // The start number means nothing for a bullet list; the fixed 1 is the block's default
            // and keeps it from making two like lists unequal.
            into.append(MDBlock::list(false, 1, convertListItems(node)));
        }
        return;
    case CMARK_NODE_THEMATIC_BREAK:
        into.append(MDBlock::rule());
        return;
    case CMARK_NODE_HTML_BLOCK:
        into.append(MDBlock::html(withoutEdgeNewlines(restorePlaceholders(literal(node)))));
        return;
    default:
        break;
    }
    if (type == CMARK_NODE_TABLE) {
        into.append(convertTable(node));
        return;
    }
    convertUnknownBlock(node, into);
}

// Display formulas at the paragraph's top level stand as blocks of their own, splitting the paragraph.
void MarkdownConverter::convertParagraph(cmark_node* node, QList<MDBlock>& into) const {
    QList<MDInline> inlines = convertInlines(node);
    // Only the paragraph's direct runs are examined: a display formula inside emphasis or a link
    // stays nested there.
    const bool hasDisplayMath = std::any_of(inlines.cbegin(), inlines.cend(), [](const MDInline& value) {
        return value.kind == MDInline::Kind::Math && value.display;
    });
    if (!hasDisplayMath) {
        trimBreaks(inlines);
        if (!inlines.isEmpty()) {
            into.append(MDBlock::paragraph(inlines));
        }
        return;
    }
    QList<MDInline> run;
    // Closes the paragraph gathered so far. A run that is empty or holds only breaks adds nothing,
    // so two formulas in a row get no paragraph between them.
    auto flush = [&] {
        trimBreaks(run);
        if (!run.isEmpty()) {
            into.append(MDBlock::paragraph(run));
        }
        run = {};
    };
    // Text, break, display formula, break, text becomes paragraph, math block, paragraph: the
    // first flush drops the break before the formula and the last one the break after it. The
    // other runs are moved out, so the source list is spent after this loop.
    for (MDInline& value : inlines) {
        if (value.kind == MDInline::Kind::Math && value.display) {
            flush();
            into.append(MDBlock::math(value.text));
        } else {
            run.append(std::move(value));
        }
    }
    // Text after the last formula has nothing behind it to flush it, so it would be lost without
    // this call.
    flush();
}

MDBlock MarkdownConverter::convertCodeBlock(cmark_node* node) const {
    QString code = restorePlaceholders(literal(node));
    // Only the final line feed goes, so blank lines at the end of the code remain: "a\n\n" becomes
    // "a\n".
    if (code.endsWith(QLatin1Char('\n'))) {
        code.chop(1);
    }
    std::optional<QString> language;
    int fenceLength = 0;
    int fenceOffset = 0;
    char fenceCharacter = 0;
    // An indented code block returns 0 here and keeps its language absent. The call fills in the
    // three fence details, which are not used further.
    if (cmark_node_get_fenced(node, &fenceLength, &fenceOffset, &fenceCharacter) != 0) {
        const QStringList words =
            QString::fromUtf8(cmark_node_get_fence_info(node)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            language = words.first();
        }
    }
    return MDBlock::code(language, code);
}

MDBlock MarkdownConverter::convertTable(cmark_node* node) const {
    MDTable table;
    const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
    const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(node);
    // With no alignment array the loop does not run and the list stays empty, so readers must not
    // count on one alignment per column.
    for (uint16_t column = 0; column < columns && alignments != nullptr; ++column) {
        switch (alignments[column]) {
        case 'c':
            table.alignments.append(MDTable::Alignment::Center);
            break;
        case 'r':
            table.alignments.append(MDTable::Alignment::Trailing);
            break;
        // Left-aligned columns and those without a marker both end up here.
        default:
            table.alignments.append(MDTable::Alignment::Leading);
            break;
        }
    }
    for (cmark_node* row = cmark_node_first_child(node); row != nullptr; row = cmark_node_next(row)) {
        if (cmark_node_get_type(row) != CMARK_NODE_TABLE_ROW) {
            continue;
        }
        MDTable::Row cells;
        for (cmark_node* cell = cmark_node_first_child(row); cell != nullptr; cell = cmark_node_next(cell)) {
            if (cmark_node_get_type(cell) == CMARK_NODE_TABLE_CELL) {
                cells.append(convertInlines(cell));
            }
        }
        // Header and body rows share one node type; only this flag tells them apart.
        if (cmark_gfm_extensions_get_table_row_is_header(row) != 0) {
            table.header = std::move(cells);
        } else {
            table.rows.append(std::move(cells));
        }
    }
    return MDBlock::makeTable(table);
}

// The fallback for block kinds without a case: the node is written back as Markdown and shown as
// one plain paragraph, with formulas as their source.
void MarkdownConverter::convertUnknownBlock(cmark_node* node, QList<MDBlock>& into) const {
    const QString text = restorePlaceholders(renderedMarkdown(node)).trimmed();
    if (!text.isEmpty()) {
        into.append(MDBlock::paragraph({MDInline::makeText(text)}));
    }
}

QList<MDListItem> MarkdownConverter::convertListItems(cmark_node* list) const {
    QList<MDListItem> items;
    for (cmark_node* child = cmark_node_first_child(list); child != nullptr; child = cmark_node_next(child)) {
        if (cmark_node_get_type(child) != CMARK_NODE_ITEM) {
            continue;
        }
        MDListItem item;
        item.blocks = convertDocument(child);
        // The null test matters: an ordinary item has no extension and returns null too, so
        // without the test it would match a missing task list extension and gain a checkbox.
        if (CmarkDocument::taskListExtension() != nullptr &&
            cmark_node_get_syntax_extension(child) == CmarkDocument::taskListExtension()) {
            item.checkbox = cmark_gfm_extensions_get_tasklist_item_checked(child);
        }
        items.append(std::move(item));
    }
    return items;
}

QList<MDInline> MarkdownConverter::convertInlines(cmark_node* container) const {
    QList<MDInline> inlines;
    // An estimate, since one text node holding formulas yields several runs.
    inlines.reserve(childCount(container));
    for (cmark_node* child = cmark_node_first_child(container); child != nullptr;
         child = cmark_node_next(child)) {
        convertInline(child, inlines);
    }
    return inlines;
}

void MarkdownConverter::convertInline(cmark_node* node, QList<MDInline>& into) const {
    const DepthGuard guard(*this);
    if (guard.tooDeep()) {
        textInlines(descendantText(node), into);
        return;
    }
    const cmark_node_type type = cmark_node_get_type(node);
    switch (type) {
    case CMARK_NODE_TEXT:
        textInlines(literal(node), into);
        return;
    case CMARK_NODE_EMPH:
        into.append(MDInline::emphasis(convertInlines(node)));
        return;
    case CMARK_NODE_STRONG:
        into.append(MDInline::strong(convertInlines(node)));
        return;
    case CMARK_NODE_CODE:
        into.append(MDInline::code(restorePlaceholders(literal(node))));
        return;
    case CMARK_NODE_LINK:
        into.append(MDInline::link(restorePlaceholders(QString::fromUtf8(cmark_node_get_url(node))),
                                   convertInlines(node)));
        return;
    case CMARK_NODE_IMAGE:
        // The alternative text is a single string, so nested formatting is flattened and formulas
        // return to their source.
        into.append(MDInline::image(restorePlaceholders(QString::fromUtf8(cmark_node_get_url(node))),
                                    restorePlaceholders(descendantText(node))));
        return;
    case CMARK_NODE_LINEBREAK:
        into.append(MDInline::lineBreak());
        return;
    case CMARK_NODE_SOFTBREAK:
        into.append(MDInline::softBreak());
        return;
    case CMARK_NODE_HTML_INLINE:
        // Inline HTML from a model is shown as the text it is, never interpreted.
        into.append(MDInline::makeText(restorePlaceholders(literal(node))));
        return;
    default:
        break;
    }
    if (type == CMARK_NODE_STRIKETHROUGH) {
        into.append(MDInline::strikethrough(convertInlines(node)));
        return;
    }
    // Formulas are restored first, so they come out here as source text rather than as math runs.
    textInlines(restorePlaceholders(renderedMarkdown(node)), into);
}

// Reads the characters between two token marks as an index into the placeholders. With two
// formulas, "1" gives the second and "2" gives null, as do empty, non-numeric and negative input.
// The pointer refers into the member list and holds only while that list is unchanged.
const MathPlaceholder* MarkdownConverter::placeholderAt(QStringView digits) const {
    bool isNumber = false;
    const qlonglong index = digits.toLongLong(&isNumber);
    if (digits.isEmpty() || !isNumber || index < 0 || index >= placeholders.size()) {
        return nullptr;
    }
    return &placeholders[index];
}

// Splits text at its tokens, each a start mark, an index and an end mark: "a", token 0, "b" gives
// a text run, the first formula and another text run. No empty text runs are added.
void MarkdownConverter::textInlines(const QString& text, QList<MDInline>& inlines) const {
    const QChar start(MathPlaceholder::tokenStart);
    const QChar end(MathPlaceholder::tokenEnd);
    if (!text.contains(start)) {
        if (!text.isEmpty()) {
            inlines.append(MDInline::makeText(text));
        }
        return;
    }
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(start, position);
        const qsizetype close = open < 0 ? -1 : text.indexOf(end, open + 1);
        // Either no token is left or a start mark has no end mark; the remainder is kept as text,
        // with any such mark in it.
        if (close < 0) {
            inlines.append(MDInline::makeText(text.sliced(position)));
            break;
        }
        if (open > position) {
            inlines.append(MDInline::makeText(text.sliced(position, open - position)));
        }
        // A closed token that names no formula vanishes with its marks, and the text on both sides
        // stays.
        if (const MathPlaceholder* formula =
                placeholderAt(QStringView(text).sliced(open + 1, close - open - 1))) {
            inlines.append(MDInline::math(formula->tex, formula->display));
        }
        position = close + 1;
    }
}

// Makes the same scan as textInlines but returns one string with each formula's raw source in
// place. Both rely on the same token form, so a change to one must be made in the other.
QString MarkdownConverter::restorePlaceholders(const QString& text) const {
    const QChar start(MathPlaceholder::tokenStart);
    const QChar end(MathPlaceholder::tokenEnd);
    if (!text.contains(start)) {
        return text;
    }
    QString restored;
    restored.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(start, position);
        const qsizetype close = open < 0 ? -1 : text.indexOf(end, open + 1);
        if (close < 0) {
            restored += QStringView(text).sliced(position);
            break;
        }
        restored += QStringView(text).sliced(position, open - position);
        if (const MathPlaceholder* formula =
                placeholderAt(QStringView(text).sliced(open + 1, close - open - 1))) {
            restored += formula->raw;
        }
        position = close + 1;
    }
    return restored;
}

// Breaks in the middle of the run stay; a run of nothing but breaks ends up empty.
void MarkdownConverter::trimBreaks(QList<MDInline>& run) {
    while (!run.isEmpty() && (run.front().isBreak() || run.back().isBreak())) {
        if (run.front().isBreak()) {
            run.removeFirst();
        }
        // Removing the first element may have emptied the list, as with a single break, so it is
        // tested again before back().
        if (!run.isEmpty() && run.back().isBreak()) {
            run.removeLast();
        }
    }
}

} // namespace parlane
