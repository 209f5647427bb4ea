/*
 * Builds inline runs, reads them as plain text, and compares and hashes them by structure. The
 * factories share one helper that fills a default run, so fields a kind does not use stay empty.
 * Plain text, equality and hashing recurse through the nested runs down to the leaves.
 */
#include "text/MDInline.h"

#include <QHashFunctions>

namespace parlane {

namespace {
MDInline make(MDInline::Kind kind, const QString& text = {}, const QString& url = {},
              const QList<MDInline>& children = {}) {
    MDInline value;
    value.kind = kind;
    value.text = text;
    value.url = url;
    value.children = children;
    return value;
}
} // namespace

MDInline MDInline::makeText(const QString& text) {
    return make(Kind::Text, text);
}
MDInline MDInline::emphasis(const QList<MDInline>& children) {
    return make(Kind::Emphasis, {}, {}, children);
}
MDInline MDInline::strong(const QList<MDInline>& children) {
    return make(Kind::Strong, {}, {}, children);
}
MDInline MDInline::strikethrough(const QList<MDInline>& children) {
    return make(Kind::Strikethrough, {}, {}, children);
}
MDInline MDInline::code(const QString& text) {
    return make(Kind::Code, text);
}
MDInline MDInline::link(const QString& destination, const QList<MDInline>& children) {
    return make(Kind::Link, {}, destination, children);
}
MDInline MDInline::image(const QString& source, const QString& alt) {
    // The helper takes text before URL, so the alternative text goes first, the reverse of this
    // method's own parameters.
    return make(Kind::Image, alt, source);
}
MDInline MDInline::math(const QString& tex, bool display) {
    MDInline value = make(Kind::Math, tex);
    value.display = display;
    return value;
}
MDInline MDInline::lineBreak() {
    return make(Kind::LineBreak);
}
MDInline MDInline::softBreak() {
    return make(Kind::SoftBreak);
}

// Containers go through the static overload, which calls back here for each child, so emphasis
// around "a" and a strong "b" reads "ab". An image gives its alternative text and drops its
// source.
QString MDInline::plainText() const {
    switch (kind) {
    case Kind::Text:
    case Kind::Code:
    case Kind::Image:
        return text;
    case Kind::Emphasis:
    case Kind::Strong:
    case Kind::Strikethrough:
    case Kind::Link:
        return plainText(children);
    case Kind::Math: {
        const QString fence = display ? QStringLiteral("$$") : QStringLiteral("$");
        return fence + text + fence;
    }
    case Kind::LineBreak:
        return QStringLiteral("\n");
    case Kind::SoftBreak:
        return QStringLiteral(" ");
    }
    return {};
}

// Runs are joined without a separator, so spacing has to come from the runs themselves: "a", a
// soft break and "b" give "a b".
QString MDInline::plainText(const QList<MDInline>& inlines) {
    QString result;
    for (const MDInline& run : inlines) {
        result += run.plainText();
    }
    return result;
}

bool operator==(const MDInline& lhs, const MDInline& rhs) {
    return lhs.kind == rhs.kind && lhs.text == rhs.text && lhs.url == rhs.url && lhs.display == rhs.display &&
           lhs.children == rhs.children;
}

size_t qHash(const MDInline& value, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(value.kind));
    seed = combine(seed, value.text);
    seed = combine(seed, value.url);
    seed = combine(seed, value.display);
    for (const MDInline& child : value.children) {
        // A child is hashed from zero and then folded in, so both nesting and order take part in
        // the result. The hashed fields are those operator== compares, which keeps equal runs at
        // equal hashes.
        seed = combine(seed, qHash(child, 0));
    }
    return seed;
}

} // namespace parlane
