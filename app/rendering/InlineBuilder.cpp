#include "rendering/InlineBuilder.h"

#include "design/DesignTokens.h"
#include "rendering/CodeFont.h"
#include "rendering/InlineFormulaObject.h"
#include "rendering/MathRenderer.h"
#include "text/LinkPolicy.h"

#include <QHash>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace parlane {

namespace {

void setLink(QTextCharFormat& format, const QUrl& url) {
    format.setAnchor(true);
    format.setAnchorHref(url.toString(QUrl::FullyEncoded));
}

// Formats are made once per kind of run and reused: a long answer has thousands of runs but only a
// few kinds, and making a font and a format for each is a good share of building its text. Links add
// their address to a copy.
struct FormatKey {
    qreal size = 0;
    int weight = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool code = false;
    bool link = false;
    QRgb color = 0;  // the given colour of plain runs, 0 for none
    QRgb accent = 0; // links' colour; the tint of code spans
    bool colored = false;
    bool shaped = false; // code that needs shaping to be read

    bool operator==(const FormatKey&) const = default;
};

size_t qHash(const FormatKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.size, key.weight, key.bold, key.italic, key.strike, key.code, key.link,
                      key.color, key.accent, key.colored, key.shaped);
}

QHash<FormatKey, QTextCharFormat>& formatCache() {
    static QHash<FormatKey, QTextCharFormat> cache; // main thread only
    // Sizes and colours come from a few settings; a bound keeps odd uses from growing it for ever.
    if (cache.size() > 512) {
        cache.clear();
    }
    return cache;
}

// A code span keeps its own regular monospaced font whatever the style around it; it carries the
// link, but no accent or underline of its own.
QTextCharFormat codeFormat(const QString& code, const InlineBuilder::Style& style, qreal size,
                           const QColor& color) {
    const QColor text = DesignTokens::shared().color(ColorRole::text);
    FormatKey key{size, 0, false, false, false, true, false, color.rgba(), text.rgba(), color.isValid()};
    key.shaped = !CodeFont::readsWithoutShaping(code);
    QTextCharFormat& cached = formatCache()[key];
    if (cached.propertyCount() == 0) {
        cached.setFont(CodeFont::forCode(code, size * 0.92));
        QColor tint = text;
        tint.setAlphaF(0.07f);
        cached.setBackground(tint);
        if (color.isValid()) {
            cached.setForeground(color);
        }
    }
    if (!style.link) {
        return cached;
    }
    QTextCharFormat format = cached;
    setLink(format, *style.link);
    return format;
}

} // namespace

void InlineBuilder::text(QTextDocument& document, const QList<MDInline>& inlines, qreal size,
                         QFont::Weight weight) {
    document.clear();
    document.setDocumentMargin(0);
    document.setDefaultFont(DesignTokens::uiFont(size, weight));
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QTextBlockFormat block;
    block.setLineHeight(size * 0.28, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    append(cursor, inlines, size, weight);
    cursor.endEditBlock();
}

void InlineBuilder::append(QTextCursor& cursor, const QList<MDInline>& inlines, qreal size,
                           QFont::Weight weight, const QColor& color) {
    appendAll(cursor, inlines, Style{}, Base{size, weight, color});
}

QTextCharFormat InlineBuilder::runFormat(const Style& style, qreal size, QFont::Weight weight) {
    return runFormat(style, Base{size, weight, {}});
}

QTextCharFormat InlineBuilder::runFormat(const Style& style, const Base& base) {
    const QColor accent =
        style.link ? DesignTokens::shared().color(ColorRole::accent) : QColor(Qt::transparent);
    const FormatKey key{
        base.size, int(base.weight),       style.bold,        style.italic,  style.strike,
        false,     style.link.has_value(), base.color.rgba(), accent.rgba(), base.color.isValid()};
    QTextCharFormat& cached = formatCache()[key];
    if (cached.propertyCount() == 0) {
        QFont font = DesignTokens::uiFont(base.size, style.bold ? QFont::DemiBold : base.weight);
        font.setItalic(style.italic);
        font.setStrikeOut(style.strike);
        cached.setFont(font);
        if (style.link) {
            cached.setForeground(accent);
            cached.setFontUnderline(true);
        } else if (base.color.isValid()) {
            cached.setForeground(base.color);
        }
    }
    if (!style.link) {
        return cached;
    }
    QTextCharFormat format = cached;
    setLink(format, *style.link);
    return format;
}

void InlineBuilder::appendAll(QTextCursor& cursor, const QList<MDInline>& runs, const Style& style,
                              const Base& base) {
    for (const MDInline& run : runs) {
        append(cursor, run, style, base);
    }
}

void InlineBuilder::append(QTextCursor& cursor, const MDInline& run, const Style& style, const Base& base) {
    Style nested = style;
    switch (run.kind) {
    case MDInline::Kind::Text:
        cursor.insertText(run.text, runFormat(style, base));
        break;
    case MDInline::Kind::Emphasis:
        nested.italic = true;
        appendAll(cursor, run.children, nested, base);
        break;
    case MDInline::Kind::Strong:
        nested.bold = true;
        appendAll(cursor, run.children, nested, base);
        break;
    case MDInline::Kind::Strikethrough:
        nested.strike = true;
        appendAll(cursor, run.children, nested, base);
        break;
    case MDInline::Kind::Code:
        cursor.insertText(run.text, codeFormat(run.text, style, base.size, base.color));
        break;
    case MDInline::Kind::Link:
        appendLink(cursor, run, style, base);
        break;
    case MDInline::Kind::Image:
        // No image is ever fetched: the image reads as a link to its source, when that is openable.
        nested.link = LinkPolicy::openableURL(run.url);
        cursor.insertText(QStringLiteral("🖼 ") + (run.text.isEmpty() ? run.url : run.text),
                          runFormat(nested, base));
        break;
    case MDInline::Kind::Math:
        appendMath(cursor, run, style, base);
        break;
    case MDInline::Kind::LineBreak:
        // A line separator breaks the line inside the same paragraph; a line feed would start a new one.
        cursor.insertText(QString(QChar::LineSeparator), runFormat(style, base));
        break;
    case MDInline::Kind::SoftBreak:
        cursor.insertText(QStringLiteral(" "), runFormat(style, base));
        break;
    }
}

void InlineBuilder::appendLink(QTextCursor& cursor, const MDInline& link, const Style& style,
                               const Base& base) {
    Style nested = style;
    nested.link = LinkPolicy::openableURL(link.url);
    if (link.children.isEmpty()) {
        cursor.insertText(link.url, runFormat(nested, base));
    } else {
        appendAll(cursor, link.children, nested, base);
    }
    // A refused address stays visible, inert, after its text.
    if (!nested.link && !link.url.isEmpty()) {
        cursor.insertText(QStringLiteral(" (") + link.url + QStringLiteral(")"), runFormat(style, base));
    }
}

void InlineBuilder::appendMath(QTextCursor& cursor, const MDInline& math, const Style& style,
                               const Base& base) {
    // A display formula inside a paragraph is drawn larger but always in text style.
    const qreal formulaSize = math.display ? base.size * 1.1 : base.size;
    if (const auto formula = MathRenderer::rendered(math.text, false, formulaSize)) {
        InlineFormulaObject::insert(cursor, *formula, math.text, runFormat(style, base));
        return;
    }
    QTextCharFormat fallback;
    fallback.setFont(DesignTokens::codeFont(base.size * 0.92));
    fallback.setForeground(DesignTokens::shared().color(ColorRole::text2));
    cursor.insertText(math.text, fallback);
}

} // namespace parlane
