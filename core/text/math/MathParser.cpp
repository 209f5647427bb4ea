/*
 * Turns TeX math source into a tree of atoms by recursive descent. The source is held as code
 * points, and one cursor, m_pos, moves through it; look-ahead puts the cursor back afterwards.
 * Control runs from parse through parseLines, parseList and parseItems to parseCharacter, which
 * hands backslash commands to parseCommand, whose handlers can call back into the readers for
 * arguments, groups, delimiters and raw text. Failure travels up as false, with the first message
 * kept in m_error. The recursion shares the current alphabet, the stack of open lists and the
 * nesting depth.
 */
#include "text/math/MathParser.h"

#include "text/math/MathAtoms.h"
#include "text/math/MathSymbols.h"

#include <algorithm>

namespace parlane {

namespace {

// ASCII letters only, which is what lets readCommandName store each letter of a name in a single
// char16_t.
bool isLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Control characters other than these are not skipped, so they reach parseCharacter and are
// refused there.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// Converting to UCS-4 makes one element one character, so m_pos never stops inside a surrogate
// pair. The UTF-16 length reserved here is at least the number of code points.
MathParser::MathParser(QStringView tex) {
    m_text.reserve(static_cast<std::size_t>(tex.size()));
    for (char32_t c : tex.toUcs4()) {
        m_text.push_back(c);
    }
}

Result<MathList> MathParser::parse(QStringView tex) {
    MathParser parser(tex);
    MathList list;
    if (!parser.parseLines(list)) {
        return Error{parser.m_error};
    }
    // Added after the whole source is read, so the tag follows the formula wherever it was
    // written. With several lines the list holds a single array atom, and the tag comes after that
    // array.
    if (parser.m_hasTag) {
        // The tag is set after a quad, in parentheses.
        MathAtom quad;
        quad.kind = MathAtom::Kind::Space;
        quad.space = 1.0;
        list.push_back(quad);
        MathAtom tag;
        tag.kind = MathAtom::Kind::Group;
        MathAtom open;
        open.kind = MathAtom::Kind::Text;
        open.text = QStringLiteral("(");
        MathAtom close = open;
        close.text = QStringLiteral(")");
        tag.body.push_back(std::move(open));
        tag.body.insert(tag.body.end(), parser.m_tag.begin(), parser.m_tag.end());
        tag.body.push_back(std::move(close));
        list.push_back(std::move(tag));
    }
    return list;
}

// Keeps the first message, so the innermost cause survives when callers fail in turn. The result
// is false in every case, which lets callers write "return fail(...)" or "condition || fail(...)".
bool MathParser::fail(const QString& message) {
    if (m_error.isEmpty()) {
        m_error = message;
    }
    return false;
}

// The reference points into the list, so do not rely on it after the list has grown; addPrime
// fetches the atom again once it has read an argument.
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
            // Stops on the newline without consuming it; the next turn of the outer loop skips it
            // as a space.
            while (!atEnd() && peek() != '\n') {
                ++m_pos;
            }
        } else {
            return;
        }
    }
}

// The top level: one line, or lines broken by \\, \newline or \break, set centred one under the other
// in the formula's own style.
bool MathParser::parseLines(MathList& list) {
    MathArray lines;
    lines.inheritStyle = true;
    lines.columnGap = 0;
    while (true) {
        MathList line;
        if (!parseList(Stop::Line, line)) {
            return false;
        }
        // A formula without line breaks stays a plain list and is not wrapped in an array.
        if (atEnd() && lines.cells.empty()) {
            list = std::move(line);
            return true;
        }
        // A break at the very end opens no empty line.
        if (!atEnd() || !line.empty()) {
            lines.cells.push_back({std::move(line)});
            lines.rulesAbove.push_back(0);
        }
        if (atEnd()) {
            break;
        }
        bool more = false;
        // Stop::Line ends a list only at the end of the source or at a break, so a break is what
        // stands here. The loop is steered by atEnd, not by the value left in "more".
        if (!parseRowEnd(lines, more)) {
            return false;
        }
    }
    // The closing entry below the last line: this method adds one per line and then this one, so
    // two lines get three.
    lines.rulesAbove.push_back(0);
    MathAtom atom;
    atom.kind = MathAtom::Kind::Array;
    atom.array = std::move(lines);
    list = {std::move(atom)};
    return true;
}

// Reads one list up to its stop without consuming what ends it. The frame lives on this call's
// stack and m_frames holds only its address, so it must be popped on failure as well as on
// success, before the method returns.
bool MathParser::parseList(Stop stop, MathList& list) {
    ListFrame frame;
    frame.list = &list;
    frame.alphabet = m_alphabet;
    m_frames.push_back(&frame);
    const bool parsed = parseItems(stop, list);
    m_frames.pop_back();
    // Font switches (\bf, \rm…) last until the end of their group.
    m_alphabet = frame.alphabet;
    // An infix command has only marked the frame; its fraction can be completed now that
    // everything after the command has been read.
    if (parsed && frame.hasInfix) {
        closeInfix(frame);
    }
    return parsed;
}

bool MathParser::parseItems(Stop stop, MathList& list) {
    while (true) {
        skipSpaces();
        if (atEnd()) {
            // Only the top-level stops may meet the end of the source. For the others, the closing
            // brace, bracket, \right or cell end is still owed.
            return stop == Stop::End || stop == Stop::Line ||
                   fail(QStringLiteral("Unbalanced group: missing closing brace"));
        }
        // Tested before the stray brace check below, because a closing brace is a proper end for
        // Brace and Cell lists.
        if (atStop(stop)) {
            return true;
        }
        const char32_t c = peek();
        if (c == '}') {
            return fail(QStringLiteral("Unbalanced group: unexpected }"));
        }
        if (!parseCharacter(c, list)) {
            return false;
        }
    }
}

// Whether the list being read ends here; the caller consumes what ends it.
bool MathParser::atStop(Stop stop) {
    const char32_t c = peek();
    if (c == '}') {
        // A cell also stops at a brace, so whoever reads cells has to look at what ended them.
        return stop == Stop::Brace || stop == Stop::Cell;
    }
    if (c == ']') {
        return stop == Stop::Bracket;
    }
    if (c == '&') {
        return stop == Stop::Cell;
    }
    // A lone backslash at the very end is no stop; it goes on to parseCommand, which reports it.
    if (c != '\\' || m_pos + 1 >= m_text.size()) {
        return false;
    }
    // Reads the command name only to compare it, then returns the cursor to the backslash so that
    // the caller finds the command whole.
    const std::size_t save = m_pos;
    ++m_pos;
    const QString name = readCommandName();
    m_pos = save;
    switch (stop) {
    case Stop::Right:
        return name == QLatin1String("right") || name == QLatin1String("middle");
    case Stop::Cell:
        return name == QLatin1String("\\") || name == QLatin1String("cr") || name == QLatin1String("end");
    case Stop::Line:
        return name == QLatin1String("\\") || name == QLatin1String("newline") ||
               name == QLatin1String("break") || name == QLatin1String("cr");
    default:
        return false;
    }
}

bool MathParser::parseCharacter(char32_t c, MathList& list) {
    switch (c) {
    case '{': {
        MathAtom group;
        group.kind = MathAtom::Kind::Group;
        // The brace is not consumed here, because parseGroupArgument expects to find it and also
        // counts the nesting level.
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
    // The alphabet in force is applied as each character is read, so a font switch affects only
    // what comes after it in its group.
    MathAtom atom = MathAtoms::character(MathSymbols::mathCharacter(c), mathClass, m_alphabet);
    // Large operators typed as themselves (∑, ∫) are operators as their commands are.
    if (const MathSymbol* symbol = MathSymbols::symbolOfCharacter(c);
        symbol != nullptr && symbol->largeOperator) {
        atom.largeOperator = true;
        atom.limits = symbol->limitsInDisplay ? -1 : 0;
    }
    list.push_back(std::move(atom));
    return true;
}

// Both scripts hang on the same atom: in "x_1^2" the ^ finds x again, since scripts are not pushed
// to the list. In "x^2^3" the second ^ finds x with hasSup already set and fails.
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
    // Starts at one because parseCharacter has already consumed the first prime.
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
    // Takes the longest character first: six primes give a run of 4 (0x2057), then a run of 2
    // (0x2033).
    while (count > 0) {
        const int run = std::min(count, 4);
        base.sup.push_back(MathAtoms::character(kPrimes[run - 1], MathClass::Ord, MathAlphabet::Default));
        count -= run;
    }
    // Spaces are skipped before looking for ^, so "f' ^2" joins the script just as "f'^2" does.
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

// Accepts a braced group or a single token, so \frac12 takes 1 and then 2. What is read is
// appended to "out" without a group atom around it.
bool MathParser::parseArgument(MathList& out) {
    skipSpaces();
    if (atEnd()) {
        return fail(QStringLiteral("Missing argument"));
    }
    const char32_t c = peek();
    if (c == '{') {
        return parseGroupArgument(out);
    }
    // Unbraced arguments recurse too, as in \sqrt\sqrt x, so they count as a level. The braced
    // case has returned above and takes its own guard, so it is not counted twice.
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
    // No check is needed: with Stop::Brace, parseList succeeds only when the cursor is on the
    // closing brace.
    ++m_pos; // the closing brace
    return true;
}

// An absent option is a success with "present" false. A bracket inside braces does not end the
// option: in "[{]}]" the inner list stops only at a brace and reads the first ] as an ordinary
// character.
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

// Expects the cursor just past the backslash. A name is a run of letters or exactly one other
// character, so \alpha2 gives "alpha" and leaves the 2. At the end of the source the name is
// empty.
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
        // The star is consumed only if a handler is registered for the starred name; otherwise it
        // stays in the source as an ordinary character.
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
    // Handlers are looked up first, so a registered handler takes precedence over a symbol,
    // function or accent of the same name.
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

// Callers must test the returned bool, not the delimiter: 0 is a valid result for ".", the empty
// delimiter, while a failed lookup also gives 0 but returns false.
bool MathParser::parseDelimiter(char32_t& delimiter) {
    skipSpaces();
    if (atEnd()) {
        return fail(QStringLiteral("Missing delimiter"));
    }
    const char32_t c = peek();
    ++m_pos;
    if (c == '{') {
        // \Big{(}: one delimiter in braces.
        DepthGuard guard(*this);
        // The recursion would accept braces within braces, so each pair counts as a nesting level.
        if (!guard.ok() || !parseDelimiter(delimiter)) {
            return false;
        }
        skipSpaces();
        if (peek() != '}') {
            return fail(QStringLiteral("Not a delimiter"));
        }
        ++m_pos;
        return true;
    }
    if (c == '.') {
        delimiter = 0;
        return true;
    }
    if (c != '\\') {
        delimiter = MathSymbols::delimiterOfCharacter(c);
        return delimiter != 0 || fail(QStringLiteral("Not a delimiter"));
    }
    const QString name = readCommandName();
    delimiter = MathSymbols::delimiter(name);
    return delimiter != 0 || fail(QStringLiteral("Not a delimiter: \\%1").arg(name));
}

// Copies the content without its outer braces and keeps the inner ones: "{a{b}c}" gives "a{b}c".
// The text is appended to what the string already holds.
bool MathParser::readRawGroup(QString& text) {
    skipSpaces();
    if (peek() != '{') {
        return fail(QStringLiteral("Expected {"));
    }
    ++m_pos;
    int level = 1;
    while (!atEnd()) {
        const char32_t c = m_text[m_pos++];
        // A backslash and the character after it are copied as a pair, so \{ and \} do not change
        // the level.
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
            // Braces shield a closing bracket: "[{]}x]" gives "{]}x", because the first ] is met
            // at level 1.
            --level;
        } else if (c == ']' && level == 0) {
            return true;
        }
        text.append(QString::fromUcs4(&c, 1));
    }
    return fail(QStringLiteral("Missing ]"));
}

bool MathParser::readRawArgument(QString& text) {
    skipSpaces();
    if (atEnd()) {
        return fail(QStringLiteral("Missing argument"));
    }
    if (peek() == '{') {
        return readRawGroup(text);
    }
    // A single token replaces the text, where a group is appended to it. A command is returned
    // with its backslash, as in "\alpha", and its own arguments are left unread.
    const char32_t c = m_text[m_pos++];
    text = QString::fromUcs4(&c, 1);
    if (c == '\\') {
        text += readCommandName();
    }
    return true;
}

bool MathParser::readLetterOption(const char* allowed, char& option, const QString& command) {
    skipSpaces();
    if (peek() != '[') {
        return true;
    }
    QString text;
    if (!readRawOptional(text)) {
        return false;
    }
    text = text.trimmed();
    if (text.isEmpty()) {
        return true;
    }
    // The length is tested before the letter. A character outside Latin-1 converts to 0, which the
    // array does not contain, so it is refused as well.
    if (text.size() != 1 || !QByteArray(allowed).contains(text.front().toLatin1())) {
        return fail(QStringLiteral("\\%1 takes one of %2").arg(command, QString::fromLatin1(allowed)));
    }
    option = text.front().toLatin1();
    return true;
}

// Works on a string already extracted, not on the source, and being static it cannot record a
// message: a caller that gets false has to report the error itself.
bool MathParser::readGroupOrCharacter(const QString& text, qsizetype& at, QString& out) {
    while (at < text.size() && text.at(at).isSpace()) {
        ++at;
    }
    if (at >= text.size()) {
        return false;
    }
    if (text.at(at) != QLatin1Char('{')) {
        out = text.mid(at++, 1);
        return true;
    }
    int level = 0;
    const qsizetype start = at;
    for (; at < text.size(); ++at) {
        if (text.at(at) == QLatin1Char('\\')) {
            // Together with the loop's own step this passes over the escaped character, so an
            // escaped brace is not counted.
            ++at;
        } else if (text.at(at) == QLatin1Char('{')) {
            ++level;
        } else if (text.at(at) == QLatin1Char('}') && --level == 0) {
            // For "{ab}c" read from 0, the closing brace is at 3, so two characters from 1 give
            // "ab", and "at" moves on to 4.
            out = text.mid(start + 1, at - start - 1);
            ++at;
            return true;
        }
    }
    return false;
}

bool MathParser::peekCommand(const char* name) {
    if (peek() != '\\') {
        return false;
    }
    const std::size_t save = m_pos;
    ++m_pos;
    // Compares the whole name, so looking for "end" does not match \endgroup. The cursor is
    // restored whether or not the name matches.
    const bool found = readCommandName() == QLatin1String(name);
    m_pos = save;
    return found;
}

} // namespace parlane
