/*
 * Splits code into coloured tokens in a single pass. The entry point picks a grammar by language
 * name and returns the code as one plain token if there is none or the text is too long; otherwise
 * it runs a Tokenizer made for that call. The loop tries comments, strings, tags, numbers,
 * attributes and words in that fixed order, and most rules answer with the end of their match, or
 * with its start for no match. Characters that no rule colours extend a pending plain run, which
 * is flushed before the next coloured token and at the end.
 */
#include "text/SyntaxHighlighter.h"

#include "text/CharacterSequence.h"

namespace parlane {

namespace {

// Counts the UTF-8 size without encoding: "é" gives 2, "€" 3, a surrogate pair 4. An unpaired
// surrogate counts 3, the size of the replacement character.
qsizetype utf8Length(QStringView text) {
    qsizetype bytes = 0;
    for (qsizetype unit = 0; unit < text.size(); ++unit) {
        const char16_t value = text[unit].unicode();
        if (value < 0x80) {
            bytes += 1;
        } else if (value < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(value) && unit + 1 < text.size() &&
                   text[unit + 1].isLowSurrogate()) {
            bytes += 4;
            ++unit;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// One left-to-right scan; every rule consumes at least one character and emits or keeps it as plain.
class Tokenizer {
public:
    // Keeps a reference to the grammar, which must outlive the tokenizer.
    Tokenizer(const QString& code, const SyntaxHighlighter::Grammar& grammar)
        : text(code)
        , grammar(grammar)
        , markup(grammar.blockComment && grammar.blockComment->first == QStringLiteral("<!--")) {
        markOpeners();
    }

    QList<CodeToken> run();

private:
    void markOpeners();
    bool isQuietPlain(qsizetype index) const;
    qsizetype blockComment(qsizetype start) const;
    qsizetype lineComment(qsizetype start) const;
    qsizetype multilineString(qsizetype start) const;
    qsizetype singleString(qsizetype start) const;
    bool markupTag(qsizetype start, qsizetype& end);
    qsizetype number(qsizetype start) const;
    qsizetype attribute(qsizetype start) const;
    void word(qsizetype start, qsizetype end);
    qsizetype wordEnd(qsizetype start) const;
    bool isWordCharacter(qsizetype index) const {
        return text.isLetter(index) || text.isNumeric(index) || text.is(index, u'_');
    }
    void emitToken(qsizetype from, qsizetype to, TokenKind kind);
    void flushPlain(qsizetype upTo);

    CharacterSequence text;
    const SyntaxHighlighter::Grammar& grammar;
    const bool markup;
    QList<CodeToken> tokens;
    // Start of the pending plain run, or -1 when there is none.
    qsizetype plainFrom = -1;
    // ASCII characters that may start a rule: the first characters of the grammar's delimiters.
    quint64 openers[2] = {0, 0};
};

// Records openers in a 128-bit table, one bit per ASCII character: "/" (47) sets bit 47 of the
// first word, "`" (96) bit 32 of the second. A new rule that starts with ASCII punctuation must be
// marked here, or the fast path skips it.
void Tokenizer::markOpeners() {
    auto mark = [this](QStringView opener) {
        if (!opener.isEmpty() && opener.front().unicode() < 0x80) {
            openers[opener.front().unicode() >> 6] |= quint64(1) << (opener.front().unicode() & 63);
        }
    };
    if (grammar.blockComment) {
        mark(grammar.blockComment->first);
    }
    for (const QStringList* list :
         {&grammar.lineComments, &grammar.multilineStrings, &grammar.stringDelimiters}) {
        for (const QString& opener : *list) {
            mark(opener);
        }
    }
    if (grammar.attributePrefix) {
        mark(QStringView(&*grammar.attributePrefix, 1));
    }
    if (markup) {
        mark(u"<");
    }
}

// An ASCII character that is no letter, digit or "_" and starts no delimiter is plain text whatever
// follows: the scan passes over it without trying the rules.
bool Tokenizer::isQuietPlain(qsizetype index) const {
    // Setting bit 0x20 folds capitals onto small letters, so one range test covers both; "@" and
    // "[" land just outside it.
    const char16_t unit = text.singleUnit(index);
    if (unit == u'\0' || unit >= 0x80 || unit == u'_' || (unit >= u'0' && unit <= u'9') ||
        ((unit | 0x20) >= u'a' && (unit | 0x20) <= u'z')) {
        return false;
    }
    return ((openers[unit >> 6] >> (unit & 63)) & 1) == 0;
}

// Moves the token list out at the end, so call it once. For "x = 5", "x" opens a plain run at 0,
// the spaces and "=" extend it, and the number at 4 first flushes "x = ".
QList<CodeToken> Tokenizer::run() {
    qsizetype position = 0;
    while (position < text.size()) {
        if (isQuietPlain(position)) {
            if (plainFrom < 0) {
                plainFrom = position;
            }
            ++position;
            continue;
        }
        qsizetype end = -1;
        TokenKind kind = TokenKind::Plain;
        if ((end = blockComment(position)) > position || (end = lineComment(position)) > position) {
            kind = TokenKind::Comment;
        } else if ((end = multilineString(position)) > position ||
                   (end = singleString(position)) > position) {
            kind = TokenKind::String;
        } else if (markupTag(position, end)) {
            position = end;
            continue;
        } else if ((end = number(position)) > position) {
            kind = TokenKind::Number;
        } else if ((end = attribute(position)) > position) {
            kind = TokenKind::Attribute;
        } else if ((end = wordEnd(position)) > position) {
            word(position, end);
            position = end;
            continue;
        } else {
            if (plainFrom < 0) {
                plainFrom = position;
            }
            ++position;
            continue;
        }
        emitToken(position, end, kind);
        position = end;
    }
    flushPlain(text.size());
    return std::move(tokens);
}

void Tokenizer::flushPlain(qsizetype upTo) {
    if (plainFrom >= 0 && plainFrom < upTo) {
        tokens.append(CodeToken{text.slice(plainFrom, upTo).toString(), TokenKind::Plain});
    }
    plainFrom = -1;
}

// Flushing first keeps the tokens in source order and free of gaps.
void Tokenizer::emitToken(qsizetype from, qsizetype to, TokenKind kind) {
    flushPlain(from);
    tokens.append(CodeToken{text.slice(from, to).toString(), kind});
}

// An unterminated block comment runs to the end of the code.
qsizetype Tokenizer::blockComment(qsizetype start) const {
    if (!grammar.blockComment || !text.matches(start, grammar.blockComment->first)) {
        return start;
    }
    const QString& closer = grammar.blockComment->second;
    for (qsizetype position = start + grammar.blockComment->first.size(); position < text.size();
         ++position) {
        if (text.matches(position, closer)) {
            return position + closer.size();
        }
    }
    return text.size();
}

// A "#" glued to a word (as in "a#b" or a URL fragment) is not a comment.
qsizetype Tokenizer::lineComment(qsizetype start) const {
    for (const QString& prefix : grammar.lineComments) {
        if (!text.matches(start, prefix)) {
            continue;
        }
        if (prefix == u"#" && start > 0 && !text.isWhitespace(start - 1) && !text.is(start - 1, u';')) {
            return start;
        }
        // The line break is left out of the comment and joins the next plain run.
        qsizetype position = start;
        while (position < text.size() && !text.is(position, u'\n')) {
            ++position;
        }
        return position;
    }
    return start;
}

qsizetype Tokenizer::multilineString(qsizetype start) const {
    for (const QString& delimiter : grammar.multilineStrings) {
        if (!text.matches(start, delimiter)) {
            continue;
        }
        qsizetype position = start + delimiter.size();
        while (position < text.size()) {
            if (text.matches(position, delimiter)) {
                return position + delimiter.size();
            }
            // Skipping two at a backslash can step past the end, hence the return of the text's
            // size below.
            position += text.is(position, u'\\') ? 2 : 1;
        }
        return text.size();
    }
    return start;
}

// A string ends at its delimiter, or after a line break unless it is a backtick string.
qsizetype Tokenizer::singleString(qsizetype start) const {
    const QStringView character = text.at(start);
    if (!grammar.stringDelimiters.contains(character)) {
        return start;
    }
    const bool stopsAtLineBreak = character != u"`";
    qsizetype position = start + 1;
    while (position < text.size()) {
        if (text.at(position) == character) {
            return position + 1;
        }
        // Comes before the line break test, so a backslash at the end of a line carries the string
        // on to the next one.
        if (text.is(position, u'\\')) {
            position += 2;
            continue;
        }
        if (stopsAtLineBreak && text.is(position, u'\n')) {
            return position + 1;
        }
        ++position;
    }
    return text.size();
}

// Emits its own two tokens, unlike the other delimiter rules, and only then sets the end: "</div"
// gives "</" as punctuation and "div" as keyword. In "a < b" no name follows, so nothing is
// emitted and "<" stays plain.
bool Tokenizer::markupTag(qsizetype start, qsizetype& end) {
    if (!markup || !text.is(start, u'<')) {
        return false;
    }
    const qsizetype nameFrom = text.is(start + 1, u'/') ? start + 2 : start + 1;
    qsizetype nameTo = nameFrom;
    while (nameTo < text.size() && (text.isLetter(nameTo) || text.isNumeric(nameTo) ||
                                    text.is(nameTo, u'-') || text.is(nameTo, u':'))) {
        ++nameTo;
    }
    if (nameTo == nameFrom) {
        return false;
    }
    emitToken(start, nameFrom, TokenKind::Punctuation);
    emitToken(nameFrom, nameTo, TokenKind::Keyword);
    end = nameTo;
    return true;
}

// Hexadecimal literals, decimals, grouped digits, unit suffixes and version numbers are one number.
qsizetype Tokenizer::number(qsizetype start) const {
    if (!text.isNumeric(start) || (start > 0 && (text.isLetter(start - 1) || text.is(start - 1, u'_')))) {
        return start;
    }
    qsizetype position = start + 1;
    while (position < text.size() && (text.isNumeric(position) || text.isLetter(position) ||
                                      text.is(position, u'.') || text.is(position, u'_'))) {
        ++position;
    }
    return position;
}

// The prefix needs a letter right after it, so a lone "@" stays plain. Hyphens are allowed for
// names such as "@font-face".
qsizetype Tokenizer::attribute(qsizetype start) const {
    if (!grammar.attributePrefix || !text.is(start, *grammar.attributePrefix) || start + 1 >= text.size() ||
        !text.isLetter(start + 1)) {
        return start;
    }
    qsizetype position = start + 1;
    while (position < text.size() && (isWordCharacter(position) || text.is(position, u'-'))) {
        ++position;
    }
    return position;
}

qsizetype Tokenizer::wordEnd(qsizetype start) const {
    if (!text.isLetter(start) && !text.is(start, u'_')) {
        return start;
    }
    qsizetype position = start + 1;
    while (position < text.size() && isWordCharacter(position)) {
        ++position;
    }
    return position;
}

// Classifies by precedence: keyword, then markup attribute, then call, then type. So "if(" stays a
// keyword and "Point(" is a function, not a type. A word that fits none joins or opens the plain
// run.
void Tokenizer::word(qsizetype start, qsizetype end) {
    const QStringView wordText = text.slice(start, end);
    // A raw-data string avoids copying each word just to look it up.
    const QString lookup = QString::fromRawData(wordText.data(), wordText.size());
    if (grammar.keywords.contains(grammar.caseInsensitive ? lookup.toLower() : lookup)) {
        emitToken(start, end, TokenKind::Keyword);
        return;
    }
    // In markup, neither calls nor types are looked for. Spaces before "=" are passed over, so the
    // name in "class = " still counts as an attribute.
    if (markup) {
        qsizetype position = end;
        while (text.is(position, u' ')) {
            ++position;
        }
        if (text.is(position, u'=')) {
            emitToken(start, end, TokenKind::Attribute);
        } else if (plainFrom < 0) {
            plainFrom = start;
        }
        return;
    }
    // The parenthesis must follow directly. Single capitals such as "T" stay plain through the
    // length test.
    if (text.is(end, u'(')) {
        emitToken(start, end, TokenKind::Function);
    } else if (grammar.typesAreCapitalized && text.isUppercase(start) && end - start >= 2) {
        emitToken(start, end, TokenKind::Type);
    } else if (plainFrom < 0) {
        plainFrom = start;
    }
}

} // namespace

// With a grammar, empty code gives an empty list; without one it gives a single empty token.
QList<CodeToken> SyntaxHighlighter::tokenize(const QString& code, const std::optional<QString>& language) {
    const std::optional<Grammar> found = grammar(language);
    // The limit counts UTF-8 bytes and is exclusive: code of exactly that size is no longer
    // highlighted.
    if (!found || utf8Length(code) >= maxHighlightedBytes) {
        return {CodeToken{code, TokenKind::Plain}};
    }
    return Tokenizer(code, *found).run();
}

} // namespace parlane
