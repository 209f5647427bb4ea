#include "text/math/MathParser.h"

#include "text/math/MathSymbols.h"

#include <algorithm>

namespace parlane {

namespace {

bool isLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

MathAtom charAtom(char32_t codepoint, MathClass mathClass, MathAlphabet alphabet) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Char;
    atom.codepoint = codepoint;
    atom.mathClass = mathClass;
    atom.alphabet = alphabet;
    return atom;
}

} // namespace

MathParser::MathParser(QStringView tex) {
    m_text.reserve(static_cast<std::size_t>(tex.size()));
    for (char32_t c : tex.toUcs4()) {
        m_text.push_back(c);
    }
}

Result<MathList> MathParser::parse(QStringView tex) {
    MathParser parser(tex);
    MathList list;
    if (!parser.parseList(Stop::End, list)) {
        return Error{parser.m_error};
    }
    if (parser.m_hasTag) {
        MathAtom quad;
        quad.kind = MathAtom::Kind::Space;
        quad.space = 1.0;
        list.push_back(quad);
        MathAtom tag;
        tag.kind = MathAtom::Kind::Text;
        tag.text = QLatin1Char('(') + parser.m_tag + QLatin1Char(')');
        list.push_back(tag);
    }
    return list;
}

bool MathParser::fail(const QString& message) {
    if (m_error.isEmpty()) {
        m_error = message;
    }
    return false;
}

MathAtom& MathParser::lastAtom(MathList& list) {
    // Scripts after nothing, or after a style switch, attach to an empty ordinary atom.
    if (list.empty() || list.back().kind == MathAtom::Kind::Style) {
        MathAtom empty;
        empty.kind = MathAtom::Kind::Group;
        list.push_back(empty);
    }
    return list.back();
}

void MathParser::skipSpaces() {
    while (!atEnd()) {
        if (isSpace(peek())) {
            ++m_pos;
        } else if (peek() == '%') {
            while (!atEnd() && peek() != '\n') {
                ++m_pos;
            }
        } else {
            return;
        }
    }
}

bool MathParser::parseList(Stop stop, MathList& list) {
    while (true) {
        skipSpaces();
        if (atEnd()) {
            return stop == Stop::End || fail(QStringLiteral("Unbalanced group: missing closing brace"));
        }
        const char32_t c = peek();
        if (c == '}') {
            if (stop == Stop::Brace || stop == Stop::Cell) {
                return true; // the caller consumes the brace
            }
            return fail(QStringLiteral("Unbalanced group: unexpected }"));
        }
        if (c == ']' && stop == Stop::Bracket) {
            return true;
        }
        if (c == '&' && stop == Stop::Cell) {
            return true;
        }
        if (c == '\\' && m_pos + 1 < m_text.size()) {
            const std::size_t save = m_pos;
            ++m_pos;
            const QString name = readCommandName();
            m_pos = save;
            if ((name == QLatin1String("right") || name == QLatin1String("middle")) && stop == Stop::Right) {
                return true;
            }
            if ((name == QLatin1String("\\") || name == QLatin1String("end")) && stop == Stop::Cell) {
                return true;
            }
        }
        if (!parseCharacter(c, list)) {
            return false;
        }
    }
}

bool MathParser::parseCharacter(char32_t c, MathList& list) {
    switch (c) {
    case '{': {
        MathAtom group;
        group.kind = MathAtom::Kind::Group;
        if (!parseGroupArgument(group.body)) {
            return false;
        }
        list.push_back(std::move(group));
        return true;
    }
    case '^':
    case '_':
        ++m_pos;
        return parseScript(c == '^', list);
    case '\'':
        ++m_pos;
        return addPrime(list);
    case '&':
        return fail(QStringLiteral("Misplaced &"));
    case '#':
        return fail(QStringLiteral("Macro parameters are not supported"));
    case '$':
        return fail(QStringLiteral("Math shift inside a formula"));
    case '~': {
        ++m_pos;
        MathAtom space;
        space.kind = MathAtom::Kind::Space;
        space.space = 1.0 / 3.0;
        list.push_back(space);
        return true;
    }
    case '\\':
        ++m_pos;
        return parseCommand(list);
    default:
        break;
    }
    ++m_pos;
    if (c < 0x20 || c == 0x7F) {
        return fail(QStringLiteral("Control character in a formula"));
    }
    const MathClass mathClass = MathSymbols::classOfCharacter(c);
    list.push_back(charAtom(MathSymbols::mathCharacter(c), mathClass, m_alphabet));
    return true;
}

bool MathParser::parseScript(bool superscript, MathList& list) {
    MathAtom& base = lastAtom(list);
    MathList script;
    if (!parseArgument(script)) {
        return false;
    }
    if (superscript) {
        if (base.hasSup) {
            return fail(QStringLiteral("Double superscript"));
        }
        base.hasSup = true;
        base.sup = std::move(script);
        return true;
    }
    if (base.hasSub) {
        return fail(QStringLiteral("Double subscript"));
    }
    base.hasSub = true;
    base.sub = std::move(script);
    return true;
}

// Primes are superscripts of their base, as in TeX: f' is f^{\prime}, and a superscript written right
// after them joins the same script (f'^2 is f^{\prime 2}). A run of primes takes the multiple-prime
// characters (″, ‴, ⁗), and primes after a superscript are a double superscript.
bool MathParser::addPrime(MathList& list) {
    int count = 1;
    while (peek() == '\'') {
        ++m_pos;
        ++count;
    }
    MathAtom& base = lastAtom(list);
    if (base.hasSup) {
        return fail(QStringLiteral("Double superscript"));
    }
    base.hasSup = true;
    static constexpr char32_t kPrimes[] = {0x2032, 0x2033, 0x2034, 0x2057};
    while (count > 0) {
        const int run = std::min(count, 4);
        base.sup.push_back(charAtom(kPrimes[run - 1], MathClass::Ord, MathAlphabet::Default));
        count -= run;
    }
    skipSpaces();
    if (peek() != '^') {
        return true;
    }
    ++m_pos;
    MathList more;
    if (!parseArgument(more)) {
        return false;
    }
    MathAtom& primed = list.back();
    for (MathAtom& atom : more) {
        primed.sup.push_back(std::move(atom));
    }
    return true;
}

bool MathParser::parseArgument(MathList& out) {
    skipSpaces();
    if (atEnd()) {
        return fail(QStringLiteral("Missing argument"));
    }
    const char32_t c = peek();
    if (c == '{') {
        return parseGroupArgument(out);
    }
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    if (c == '}' || c == '&' || c == '^' || c == '_') {
        return fail(QStringLiteral("Missing argument"));
    }
    // One token: a character or a command with its own arguments.
    return parseCharacter(c, out);
}

bool MathParser::parseGroupArgument(MathList& out) {
    skipSpaces();
    if (peek() != '{') {
        return fail(QStringLiteral("Expected {"));
    }
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    ++m_pos;
    if (!parseList(Stop::Brace, out)) {
        return false;
    }
    ++m_pos; // the closing brace
    return true;
}

bool MathParser::parseOptional(MathList& out, bool& present) {
    skipSpaces();
    present = peek() == '[';
    if (!present) {
        return true;
    }
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    ++m_pos;
    if (!parseList(Stop::Bracket, out)) {
        return false;
    }
    if (peek() != ']') {
        return fail(QStringLiteral("Missing ]"));
    }
    ++m_pos;
    return true;
}

QString MathParser::readCommandName() {
    QString name;
    if (atEnd()) {
        return name;
    }
    if (!isLetter(peek())) {
        name.append(QString::fromUcs4(&m_text[m_pos], 1));
        ++m_pos;
        return name;
    }
    while (!atEnd() && isLetter(peek())) {
        name.append(QChar(static_cast<char16_t>(peek())));
        ++m_pos;
    }
    // A starred form (\operatorname*, \hspace*) is a command of its own.
    if (!atEnd() && peek() == '*') {
        const QString starred = name + QLatin1Char('*');
        if (handlers().contains(starred)) {
            ++m_pos;
            return starred;
        }
    }
    return name;
}

bool MathParser::parseCommand(MathList& list) {
    if (atEnd()) {
        return fail(QStringLiteral("A formula cannot end with a backslash"));
    }
    const QString name = readCommandName();
    const auto handler = handlers().constFind(name);
    if (handler != handlers().constEnd()) {
        return (this->*handler.value())(name, list);
    }
    if (MathSymbols::symbol(name) != nullptr) {
        return symbolCommand(name, list);
    }
    if (MathSymbols::function(name) != nullptr) {
        return functionCommand(name, list);
    }
    if (MathSymbols::accent(name) != nullptr) {
        return accentCommand(name, list);
    }
    if (name == QLatin1String("\\")) {
        return fail(QStringLiteral("Line break outside an environment"));
    }
    return fail(QStringLiteral("Unknown command \\%1").arg(name));
}

bool MathParser::parseDelimiter(char32_t& delimiter) {
    skipSpaces();
    if (atEnd()) {
        return fail(QStringLiteral("Missing delimiter"));
    }
    const char32_t c = peek();
    ++m_pos;
    switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '|':
    case '/':
        delimiter = c;
        return true;
    case '<':
        delimiter = 0x27E8;
        return true;
    case '>':
        delimiter = 0x27E9;
        return true;
    case '.':
        delimiter = 0;
        return true;
    case '\\':
        break;
    default:
        return fail(QStringLiteral("Not a delimiter"));
    }
    const QString name = readCommandName();
    static const QStringList names = {
        QStringLiteral("{"),         QStringLiteral("}"),           QStringLiteral("|"),
        QStringLiteral("langle"),    QStringLiteral("rangle"),      QStringLiteral("lfloor"),
        QStringLiteral("rfloor"),    QStringLiteral("lceil"),       QStringLiteral("rceil"),
        QStringLiteral("lbrace"),    QStringLiteral("rbrace"),      QStringLiteral("lbrack"),
        QStringLiteral("rbrack"),    QStringLiteral("vert"),        QStringLiteral("Vert"),
        QStringLiteral("lvert"),     QStringLiteral("rvert"),       QStringLiteral("lVert"),
        QStringLiteral("rVert"),     QStringLiteral("backslash"),   QStringLiteral("uparrow"),
        QStringLiteral("downarrow"), QStringLiteral("updownarrow"), QStringLiteral("Uparrow"),
        QStringLiteral("Downarrow"), QStringLiteral("Updownarrow"),
    };
    if (!names.contains(name)) {
        return fail(QStringLiteral("Not a delimiter: \\%1").arg(name));
    }
    delimiter = MathSymbols::symbol(name)->codepoint;
    return true;
}

bool MathParser::readRawGroup(QString& text) {
    skipSpaces();
    if (peek() != '{') {
        return fail(QStringLiteral("Expected {"));
    }
    ++m_pos;
    int level = 1;
    while (!atEnd()) {
        const char32_t c = m_text[m_pos++];
        if (c == '\\' && !atEnd()) {
            text.append(QLatin1Char('\\'));
            text.append(QString::fromUcs4(&m_text[m_pos++], 1));
            continue;
        }
        if (c == '{') {
            ++level;
        } else if (c == '}' && --level == 0) {
            return true;
        }
        text.append(QString::fromUcs4(&c, 1));
    }
    return fail(QStringLiteral("Unbalanced group: missing closing brace"));
}

bool MathParser::readRawOptional(QString& text) {
    skipSpaces();
    if (peek() != '[') {
        return fail(QStringLiteral("Expected ["));
    }
    ++m_pos;
    int level = 0;
    while (!atEnd()) {
        const char32_t c = m_text[m_pos++];
        if (c == '{') {
            ++level;
        } else if (c == '}') {
            --level;
        } else if (c == ']' && level == 0) {
            return true;
        }
        text.append(QString::fromUcs4(&c, 1));
    }
    return fail(QStringLiteral("Missing ]"));
}

// Text mode: characters as typed, the usual escapes, braces grouping nothing.
bool MathParser::readTextGroup(QString& text) {
    QString raw;
    if (!readRawGroup(raw)) {
        return false;
    }
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            continue;
        }
        if (c == QLatin1Char('$')) {
            return fail(QStringLiteral("Math inside text is not supported"));
        }
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar next = raw.at(++i);
            if (QStringLiteral("%$#&_{} ").contains(next)) {
                text.append(next);
                continue;
            }
            return fail(QStringLiteral("Commands inside text are not supported"));
        }
        text.append(c == QLatin1Char('~') ? QChar(0xA0) : c);
    }
    return true;
}

} // namespace parlane
