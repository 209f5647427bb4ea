#include "chat/InlineBuilder.h"

#include "chat/InlineFormulaObject.h"
#include "chat/MathRenderer.h"
#include "design/DesignTokens.h"
#include "text/LinkPolicy.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace parlane {

namespace {

void setLink(QTextCharFormat& format, const QUrl& url) {
    format.setAnchor(true);
    format.setAnchorHref(url.toString(QUrl::FullyEncoded));
}

// A code span keeps its own regular monospaced font whatever the style around it; it carries the
// link, but no accent or underline of its own.
QTextCharFormat codeFormat(const InlineBuilder::Style& style, qreal size) {
    QTextCharFormat format;
    format.setFont(DesignTokens::codeFont(size * 0.92));
    QColor tint = DesignTokens::shared().color(ColorRole::text);
    tint.setAlphaF(0.07f);
    format.setBackground(tint);
    if (style.link) {
        setLink(format, *style.link);
    }
    return format;
}

} // namespace

void InlineBuilder::text(QTextDocument& document, const QList<MDInline>& inlines, qreal size,
                         QFont::Weight weight) {
    document.clear();
    document.setDocumentMargin(0);
    document.setDefaultFont(DesignTokens::uiFont(size, weight));
    QTextCursor cursor(&document);
    // One edit block, and no layout asked for while building (formulas install theirs): the text is laid
    // out once, when its view first measures it at a width.
    cursor.beginEditBlock();
    QTextBlockFormat block;
    block.setLineHeight(size * 0.28, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    appendAll(cursor, inlines, Style{}, size, weight);
    cursor.endEditBlock();
}

QTextCharFormat InlineBuilder::runFormat(const Style& style, qreal size, QFont::Weight weight) {
    QTextCharFormat format;
    QFont font = DesignTokens::uiFont(size, style.bold ? QFont::DemiBold : weight);
    font.setItalic(style.italic);
    font.setStrikeOut(style.strike);
    format.setFont(font);
    if (style.link) {
        setLink(format, *style.link);
        format.setForeground(DesignTokens::shared().color(ColorRole::accent));
        format.setFontUnderline(true);
    }
    return format;
}

void InlineBuilder::appendAll(QTextCursor& cursor, const QList<MDInline>& runs, const Style& style,
                              qreal size, QFont::Weight weight) {
    for (const MDInline& run : runs) {
        append(cursor, run, style, size, weight);
    }
}

void InlineBuilder::append(QTextCursor& cursor, const MDInline& run, const Style& style, qreal size,
                           QFont::Weight weight) {
    Style nested = style;
    switch (run.kind) {
    case MDInline::Kind::Text:
        cursor.insertText(run.text, runFormat(style, size, weight));
        break;
    case MDInline::Kind::Emphasis:
        nested.italic = true;
        appendAll(cursor, run.children, nested, size, weight);
        break;
    case MDInline::Kind::Strong:
        nested.bold = true;
        appendAll(cursor, run.children, nested, size, weight);
        break;
    case MDInline::Kind::Strikethrough:
        nested.strike = true;
        appendAll(cursor, run.children, nested, size, weight);
        break;
    case MDInline::Kind::Code:
        cursor.insertText(run.text, codeFormat(style, size));
        break;
    case MDInline::Kind::Link:
        appendLink(cursor, run, style, size, weight);
        break;
    case MDInline::Kind::Image:
        // No image is ever fetched: the image reads as a link to its source, when that is openable.
        nested.link = LinkPolicy::openableURL(run.url);
        cursor.insertText(QStringLiteral("🖼 ") + (run.text.isEmpty() ? run.url : run.text),
                          runFormat(nested, size, weight));
        break;
    case MDInline::Kind::Math:
        appendMath(cursor, run, style, size, weight);
        break;
    case MDInline::Kind::LineBreak:
        // A line separator breaks the line inside the same paragraph; a line feed would start a new one.
        cursor.insertText(QString(QChar::LineSeparator), runFormat(style, size, weight));
        break;
    case MDInline::Kind::SoftBreak:
        cursor.insertText(QStringLiteral(" "), runFormat(style, size, weight));
        break;
    }
}

void InlineBuilder::appendLink(QTextCursor& cursor, const MDInline& link, const Style& style, qreal size,
                               QFont::Weight weight) {
    Style nested = style;
    nested.link = LinkPolicy::openableURL(link.url);
    if (link.children.isEmpty()) {
        cursor.insertText(link.url, runFormat(nested, size, weight));
    } else {
        appendAll(cursor, link.children, nested, size, weight);
    }
    // A refused address stays visible, inert, after its text.
    if (!nested.link && !link.url.isEmpty()) {
        cursor.insertText(QStringLiteral(" (") + link.url + QStringLiteral(")"),
                          runFormat(style, size, weight));
    }
}

void InlineBuilder::appendMath(QTextCursor& cursor, const MDInline& math, const Style& style, qreal size,
                               QFont::Weight weight) {
    // A display formula inside a paragraph is drawn larger but always in text style.
    const qreal formulaSize = math.display ? size * 1.1 : size;
    if (const auto formula = MathRenderer::rendered(math.text, false, formulaSize)) {
        InlineFormulaObject::insert(cursor, *formula, math.text, runFormat(style, size, weight));
        return;
    }
    QTextCharFormat fallback;
    fallback.setFont(DesignTokens::codeFont(size * 0.92));
    fallback.setForeground(DesignTokens::shared().color(ColorRole::text2));
    cursor.insertText(math.text, fallback);
}

} // namespace parlane
