#pragma once
// One inline run of a Markdown paragraph, heading or table cell: an immutable value compared and hashed
// structurally, so that a view can tell an unchanged run from a changed one.
#include <QList>
#include <QString>

namespace parlane {

struct MDInline {
    enum class Kind { Text, Emphasis, Strong, Strikethrough, Code, Link, Image, Math, LineBreak, SoftBreak };

    Kind kind = Kind::Text;
    // Text and code: the string; image: the alternative text; math: the TeX without delimiters.
    QString text;
    // Link: the destination; image: the source. Empty when the Markdown gave none.
    QString url;
    // Math only: a display formula rather than an inline one.
    bool display = false;
    // Emphasis, strong, strikethrough and link: the nested runs.
    QList<MDInline> children;

    static MDInline makeText(const QString& text);
    static MDInline emphasis(const QList<MDInline>& children);
    static MDInline strong(const QList<MDInline>& children);
    static MDInline strikethrough(const QList<MDInline>& children);
    static MDInline code(const QString& text);
    static MDInline link(const QString& destination, const QList<MDInline>& children);
    static MDInline image(const QString& source, const QString& alt);
    static MDInline math(const QString& tex, bool display);
    static MDInline lineBreak();
    static MDInline softBreak();

    bool isBreak() const { return kind == Kind::LineBreak || kind == Kind::SoftBreak; }

    // What the run reads as without formatting: link destinations dropped, formulas between dollars.
    QString plainText() const;
    static QString plainText(const QList<MDInline>& inlines);

    friend bool operator==(const MDInline& lhs, const MDInline& rhs);
};

size_t qHash(const MDInline& value, size_t seed = 0);

} // namespace parlane
