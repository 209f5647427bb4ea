// Text inside formulas: \text and its kin read in text mode, with nested text commands, the escapes
// and accents of text, TeX's ligatures, and math between dollars; \verb; the TeX logos.
#include "text/math/MathParser.h"

#include "text/math/MathAtoms.h"

namespace parlane {

namespace {

// The face a text command sets, or what it adds to the face around it (\textbf in italic is bold
// italic).
MathTextFace combine(MathTextFace around, const QString& command) {
    // The face around is split into two flags so that bold and italic can add up: \textit inside
    // Bold finds `bold` set and returns BoldItalic. Monospace and SansSerif set neither flag, so
    // \textbf inside \texttt gives plain Bold.
    const bool italic = around == MathTextFace::Italic || around == MathTextFace::BoldItalic;
    const bool bold = around == MathTextFace::Bold || around == MathTextFace::BoldItalic;
    if (command == QLatin1String("textbf") || command == QLatin1String("bf")) {
        return italic ? MathTextFace::BoldItalic : MathTextFace::Bold;
    }
    if (command == QLatin1String("textit") || command == QLatin1String("emph") ||
        command == QLatin1String("textsl") || command == QLatin1String("it") ||
        command == QLatin1String("em") || command == QLatin1String("sl")) {
        return bold ? MathTextFace::BoldItalic : MathTextFace::Italic;
    }
    if (command == QLatin1String("texttt") || command == QLatin1String("tt")) {
        return MathTextFace::Monospace;
    }
    if (command == QLatin1String("textsf") || command == QLatin1String("sf")) {
        return MathTextFace::SansSerif;
    }
    if (command == QLatin1String("textrm") || command == QLatin1String("textup") ||
        command == QLatin1String("textnormal") || command == QLatin1String("rm") ||
        command == QLatin1String("normalfont")) {
        return MathTextFace::Upright;
    }
    return around; // \text, \mbox, \hbox keep the face
}

// Commands that take an argument and set it in a face. The twelve names are those addTextHandlers
// registers for textCommand; a name added there but not here would work in a formula and fail
// inside a text as unsupported.
bool isFaceCommand(const QString& command) {
    static const QStringList commands = {
        QStringLiteral("text"),       QStringLiteral("textrm"), QStringLiteral("textit"),
        QStringLiteral("textbf"),     QStringLiteral("mbox"),   QStringLiteral("hbox"),
        QStringLiteral("textnormal"), QStringLiteral("textup"), QStringLiteral("texttt"),
        QStringLiteral("textsf"),     QStringLiteral("emph"),   QStringLiteral("textsl"),
    };
    return commands.contains(command);
}

bool isFaceSwitch(const QString& command) {
    static const QStringList switches = {
        QStringLiteral("bf"), QStringLiteral("it"), QStringLiteral("em"), QStringLiteral("sl"),
        QStringLiteral("tt"), QStringLiteral("sf"), QStringLiteral("rm"), QStringLiteral("normalfont"),
    };
    return switches.contains(command);
}

// The combining mark of a text accent command (\' \" \^ …).
char16_t accentMark(QChar command) {
    // Zero means that the command is no accent. Letters such as "u" and "c" are accents as whole
    // names, since the caller passes names of one character.
    switch (command.unicode()) {
    case '\'':
        return 0x301;
    case '`':
        return 0x300;
    case '^':
        return 0x302;
    case '"':
        return 0x308;
    case '~':
        return 0x303;
    case '=':
        return 0x304;
    case '.':
        return 0x307;
    case 'u':
        return 0x306;
    case 'v':
        return 0x30C;
    case 'H':
        return 0x30B;
    case 'r':
        return 0x30A;
    case 'c':
        return 0x327;
    default:
        return 0;
    }
}

// Letters and signs named by text commands.
QString namedCharacter(const QString& command) {
    static const QHash<QString, QString> characters = {
        {QStringLiteral("i"), QStringLiteral("\u0131")},
        {QStringLiteral("j"), QStringLiteral("\u0237")},
        {QStringLiteral("ss"), QStringLiteral("\u00DF")},
        {QStringLiteral("o"), QStringLiteral("\u00F8")},
        {QStringLiteral("O"), QStringLiteral("\u00D8")},
        {QStringLiteral("ae"), QStringLiteral("\u00E6")},
        {QStringLiteral("AE"), QStringLiteral("\u00C6")},
        {QStringLiteral("oe"), QStringLiteral("\u0153")},
        {QStringLiteral("OE"), QStringLiteral("\u0152")},
        {QStringLiteral("aa"), QStringLiteral("\u00E5")},
        {QStringLiteral("AA"), QStringLiteral("\u00C5")},
        {QStringLiteral("l"), QStringLiteral("\u0142")},
        {QStringLiteral("L"), QStringLiteral("\u0141")},
        {QStringLiteral("S"), QStringLiteral("\u00A7")},
        {QStringLiteral("P"), QStringLiteral("\u00B6")},
        {QStringLiteral("pounds"), QStringLiteral("\u00A3")},
        {QStringLiteral("textdollar"), QStringLiteral("$")},
        {QStringLiteral("textbackslash"), QStringLiteral("\\")},
        {QStringLiteral("textasciitilde"), QStringLiteral("~")},
        {QStringLiteral("textasciicircum"), QStringLiteral("^")},
        {QStringLiteral("textunderscore"), QStringLiteral("_")},
        {QStringLiteral("textbar"), QStringLiteral("|")},
        {QStringLiteral("textless"), QStringLiteral("<")},
        {QStringLiteral("textgreater"), QStringLiteral(">")},
        {QStringLiteral("textendash"), QStringLiteral("\u2013")},
        {QStringLiteral("textemdash"), QStringLiteral("\u2014")},
        {QStringLiteral("dag"), QStringLiteral("\u2020")},
        {QStringLiteral("ddag"), QStringLiteral("\u2021")},
        {QStringLiteral("copyright"), QStringLiteral("\u00A9")},
        {QStringLiteral("degree"), QStringLiteral("\u00B0")},
    };
    return characters.value(command);
}

// Spaces of text mode, in em.
double textSpace(const QString& command, bool& found) {
    static const QHash<QString, double> spaces = {
        {QStringLiteral(" "), 1.0 / 3},         {QStringLiteral(","), 1.0 / 6},
        {QStringLiteral("thinspace"), 1.0 / 6}, {QStringLiteral(":"), 2.0 / 9},
        {QStringLiteral(";"), 5.0 / 18},        {QStringLiteral("!"), -1.0 / 6},
        {QStringLiteral("quad"), 1.0},          {QStringLiteral("qquad"), 2.0},
        {QStringLiteral("enspace"), 0.5},       {QStringLiteral("enskip"), 0.5},
        {QStringLiteral("space"), 1.0 / 3},
    };
    // `found` is needed because value() gives 0 for an unknown name, which could not be told from
    // a space of zero width.
    found = spaces.contains(command);
    return spaces.value(command);
}

// TeX's text ligatures of dashes and quotes.
QString withLigatures(QString text) {
    // Each replacement works on the result of the one before, so longer sequences go first: with
    // "--" ahead of "---", three hyphens would become an en dash and a hyphen. The quote pairs
    // precede the single quotes for the same reason.
    text.replace(QStringLiteral("---"), QStringLiteral("\u2014"));
    text.replace(QStringLiteral("--"), QStringLiteral("\u2013"));
    text.replace(QStringLiteral("``"), QStringLiteral("\u201C"));
    text.replace(QStringLiteral("''"), QStringLiteral("\u201D"));
    text.replace(QLatin1Char('`'), QChar(0x2018));
    text.replace(QLatin1Char('\''), QChar(0x2019));
    return text;
}

} // namespace

// Builds the atoms of a text: runs of one face, spaces and math, in order.
class MathParser::TextRuns {
public:
    explicit TextRuns(MathList& list)
        : m_list(list) {}
    // parseTextBody relies on this to write out its last run: it returns without calling flush(),
    // and its callers read the list after the object is gone.
    ~TextRuns() { flush(); }
    TextRuns(const TextRuns&) = delete;
    TextRuns& operator=(const TextRuns&) = delete;

    void add(const QString& text, MathTextFace face) {
        // A text atom has one face, so a change of face closes the pending run before the new face
        // is taken.
        if (face != m_face) {
            flush();
            m_face = face;
        }
        // Spaces in a row are one space, as TeX reads them.
        for (const QChar c : text) {
            // QChar::isSpace() is true for the no-break space as well, so it is excepted to keep
            // the ties that parseTextBody makes from "~". Looking at the end of m_run rather than
            // at the previous character of `text` merges spaces across calls; a flush starts this
            // afresh.
            if (c.isSpace() && c != QChar(0xA0)) {
                if (!m_run.endsWith(QLatin1Char(' '))) {
                    m_run += QLatin1Char(' ');
                }
            } else {
                m_run += c;
            }
        }
    }
    void add(MathAtom atom) {
        flush();
        m_list.push_back(std::move(atom));
    }
    void flush() {
        if (!m_run.isEmpty()) {
            // Ligatures wait until the run is complete, because parseTextBody adds plain
            // characters one by one and "--" would not show in a single call. Hyphens in different
            // runs, as on the two sides of a face change, do not join.
            m_list.push_back(MathAtoms::text(withLigatures(m_run), MathClass::Ord, m_face));
            m_run.clear();
        }
    }

private:
    MathList& m_list;
    QString m_run;
    MathTextFace m_face = MathTextFace::Upright;
};

namespace {

// The name of the command whose backslash is before `i`, moving `i` past it and the spaces that end
// a name of letters.
QString textCommandName(const QString& text, qsizetype& i) {
    // Needs i < text.size(). A command that does not start with an ASCII letter is one character
    // long and keeps the spaces after it: "\, x" yields "," and leaves " x".
    if (!text.at(i).isLetter() || text.at(i).unicode() >= 0x80) {
        return text.mid(i++, 1);
    }
    QString name;
    while (i < text.size() && text.at(i).isLetter() && text.at(i).unicode() < 0x80) {
        name += text.at(i++);
    }
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) {
        ++i;
    }
    return name;
}

} // namespace

void MathParser::addTextHandlers(QHash<QString, Handler>& t) {
    for (const char* name : {"text", "textrm", "textit", "textbf", "mbox", "hbox", "textnormal", "textup",
                             "texttt", "textsf", "emph", "textsl"}) {
        t.insert(QString::fromLatin1(name), &MathParser::textCommand);
    }
    t.insert(QStringLiteral("verb"), &MathParser::verbCommand);
    t.insert(QStringLiteral("verb*"), &MathParser::verbCommand);
    for (const char* name : {"TeX", "LaTeX", "KaTeX"}) {
        t.insert(QString::fromLatin1(name), &MathParser::logoCommand);
    }
}

bool MathParser::textCommand(const QString& name, MathList& list) {
    MathList parts;
    if (!parseText(combine(MathTextFace::Upright, name), parts)) {
        return false;
    }
    // The command adds exactly one atom to `list`: a lone run goes in as it is, and anything else,
    // including the parts of an empty argument, is wrapped in a group.
    if (parts.size() == 1 && parts.front().kind == MathAtom::Kind::Text) {
        list.push_back(std::move(parts.front()));
    } else {
        list.push_back(MathAtoms::group(std::move(parts)));
    }
    return true;
}

// Reads a text argument (a group, or one token) in `face` into `list`.
bool MathParser::parseText(MathTextFace face, MathList& list) {
    QString raw;
    if (!readRawArgument(raw)) {
        return false;
    }
    return parseTextBody(raw, face, list);
}

// The argument of a text command inside a text, from `i` on: a group, a command or one character.
bool MathParser::readTextArgument(const QString& text, qsizetype& i, QString& out) {
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    if (i >= text.size()) {
        return false;
    }
    if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
        // `start` keeps the backslash in the result, so that an accent can tell the command \i
        // from the letter "i". The name is taken without its own argument: in \emph\textbf{x} the
        // argument of \emph is "\textbf".
        const qsizetype start = i++;
        if (text.at(i).isLetter() && text.at(i).unicode() < 0x80) {
            while (i < text.size() && text.at(i).isLetter() && text.at(i).unicode() < 0x80) {
                ++i;
            }
        } else {
            ++i;
        }
        out = text.mid(start, i - start);
        return true;
    }
    return readGroupOrCharacter(text, i, out);
}

// Dispatches on the character at `i`; a branch that succeeds moves `i` past what it used. `face`
// is this call's own copy, which parseTextCommand may change by reference, so a switch inside a
// group ends with the call that parsed the group.
bool MathParser::parseTextBody(const QString& text, MathTextFace face, MathList& list) {
    // Groups and text commands nest by recursion here too.
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    TextRuns runs(list);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            QString group;
            MathList inner;
            if (!readTextArgument(text, i, group)) {
                return fail(QStringLiteral("Unbalanced group in text"));
            }
            if (!parseTextBody(group, face, inner)) {
                return false;
            }
            // Atoms pass through `runs` rather than straight into `list`, so that text pending
            // from before the group is written first. They stay apart from their neighbours:
            // "a{b}c" makes three text atoms.
            for (MathAtom& atom : inner) {
                runs.add(std::move(atom));
            }
        } else if (c == QLatin1Char('$') ||
                   (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('('))) {
            // "\(" is caught before the general backslash branch, where parseTextCommand would
            // reject "(" as an unsupported command.
            if (!parseTextMath(text, i, runs)) {
                return false;
            }
        } else if (c == QLatin1Char('\\')) {
            ++i;
            // textCommandName reads text.at(i) straight away, so a character must follow the
            // backslash.
            if (i >= text.size()) {
                return fail(QStringLiteral("Text cannot end with a backslash"));
            }
            if (!parseTextCommand(text, i, face, runs)) {
                return false;
            }
        } else if (QStringLiteral("}#&^_").contains(c)) {
            return fail(QStringLiteral("Misplaced %1 in text").arg(c));
        } else {
            // The tie becomes a no-break space, which TextRuns does not merge. A character outside
            // the basic plane comes through as two surrogate halves in consecutive rounds; both
            // join the same run and so stay whole.
            runs.add(c == QLatin1Char('~') ? QString(QChar(0xA0)) : QString(c), face);
            ++i;
        }
    }
    return true;
}

// Math inside text, from its opening "$" or "\(" at `i` to the closing one: in text style, at the
// text's size.
bool MathParser::parseTextMath(const QString& text, qsizetype& i, TextRuns& runs) {
    const bool dollar = text.at(i) == QLatin1Char('$');
    const qsizetype start = i + (dollar ? 1 : 2);
    // The first closing sign after the opening ends the math. In "a $x$ b", `i` is 2, `start` 3
    // and `end` 4; the inner parser gets "x" and `i` goes on at 5.
    const qsizetype end = text.indexOf(dollar ? QStringLiteral("$") : QStringLiteral("\\)"), start);
    if (end < 0) {
        return fail(QStringLiteral("Unterminated math inside text"));
    }
    MathParser inner(QStringView(text).mid(start, end - start));
    // The depth carries over, so that text in math in text keeps counting from the level reached
    // instead of starting again at the dollar.
    inner.m_depth = m_depth;
    MathAtom math = MathAtoms::group({});
    MathAtom noDisplay;
    noDisplay.kind = MathAtom::Kind::Style;
    noDisplay.styleChange = MathAtom::StyleChange::NoDisplay;
    // The style atom goes in before parseList appends the formula, since a style change acts on
    // what follows it.
    math.body.push_back(noDisplay);
    if (!inner.parseList(Stop::End, math.body)) {
        return fail(inner.m_error);
    }
    runs.add(std::move(math));
    i = end + (dollar ? 1 : 2);
    return true;
}

// A command inside text, its backslash before `i`: escapes, spaces, named letters, accents, nested
// text commands, face switches (which change `face` for the rest of the group) and the logos.
bool MathParser::parseTextCommand(const QString& text, qsizetype& i, MathTextFace& face, TextRuns& runs) {
    // No name belongs to two of the tables tried below, so the order of the tests does not affect
    // the result; a new name must keep it so or mind the order.
    const QString name = textCommandName(text, i);
    if (name.size() == 1 && QStringLiteral("%$#&_{}").contains(name)) {
        runs.add(name, face);
        return true;
    }
    bool isSpace = false;
    const double space = textSpace(name, isSpace);
    if (isSpace) {
        runs.add(MathAtoms::space(space));
        return true;
    }
    if (const QString named = namedCharacter(name); !named.isEmpty()) {
        runs.add(named, face);
        return true;
    }
    QString argument;
    if (const char16_t mark = name.size() == 1 ? accentMark(name.front()) : 0; mark != 0) {
        if (!readTextArgument(text, i, argument)) {
            return fail(QStringLiteral("Accent without a letter in text"));
        }
        // For \'\i the argument is "\i", so the lookup gets "i" and returns the dotless letter; a
        // plain letter is used as it stands.
        const QString base =
            argument.startsWith(QLatin1Char('\\')) ? namedCharacter(argument.mid(1)) : argument;
        // The mark follows its base, as Unicode orders them, and composition joins the two where a
        // single character exists: "e" and U+0301 become U+00E9.
        runs.add((base + QChar(mark)).normalized(QString::NormalizationForm_C), face);
        return true;
    }
    if (isFaceCommand(name)) {
        MathList nested;
        if (!readTextArgument(text, i, argument)) {
            return fail(QStringLiteral("Missing argument in text"));
        }
        // The face in force is the base, so in \textit{a \textbf{b}} the "b" comes out BoldItalic.
        if (!parseTextBody(argument, combine(face, name), nested)) {
            return false;
        }
        for (MathAtom& atom : nested) {
            runs.add(std::move(atom));
        }
        return true;
    }
    if (isFaceSwitch(name)) {
        // `face` refers to parseTextBody's own variable: in "{\bf a} b" the "a" is Bold and the
        // "b" keeps the outer face.
        face = combine(face, name);
        return true;
    }
    if (name == QLatin1String("TeX") || name == QLatin1String("LaTeX") || name == QLatin1String("KaTeX")) {
        MathList logo;
        logoCommand(name, logo);
        // logoCommand pushes exactly one group for each of the three names, so front() exists.
        runs.add(std::move(logo.front()));
        return true;
    }
    return fail(QStringLiteral("Unsupported command \\%1 inside text").arg(name));
}

// \verb|…| and \verb*|…|: the characters as they stand in a typewriter face, up to the delimiter
// that follows the command; the starred form shows its spaces.
bool MathParser::verbCommand(const QString& name, MathList& list) {
    if (atEnd()) {
        return fail(QStringLiteral("\\verb without a delimiter"));
    }
    const char32_t delimiter = m_text[m_pos++];
    if (delimiter == ' ' || delimiter == '*') {
        return fail(QStringLiteral("\\verb without a delimiter"));
    }
    QString text;
    while (!atEnd() && m_text[m_pos] != delimiter) {
        // Characters are taken straight from the input, so backslashes, braces and dollars have no
        // special effect here.
        const char32_t c = m_text[m_pos++];
        text +=
            c == ' ' && name.endsWith(QLatin1Char('*')) ? QString(QChar(0x2423)) : QString::fromUcs4(&c, 1);
    }
    // The loop ends at the delimiter or at the end of the input; this tells the two apart before
    // m_pos steps past the closing delimiter.
    if (atEnd()) {
        return fail(QStringLiteral("Unterminated \\verb"));
    }
    ++m_pos;
    // The atom is built without TextRuns, so "--" stays two hyphens and spaces in a row keep their
    // number. In the starred form no plain spaces are left to replace.
    list.push_back(MathAtoms::text(text.replace(QLatin1Char(' '), QChar(0xA0)), MathClass::Ord,
                                   MathTextFace::Monospace));
    return true;
}

// The logos, with their kerns and raised or lowered letters.
bool MathParser::logoCommand(const QString& name, MathList& list) {
    // Builds a shifted box: a positive `up` raises it and a negative one lowers it, as -0.2155
    // does the "E". The size change must come before the letters it applies to, and is left out at
    // size 1.
    const auto moved = [](const QString& letters, double up, double size) {
        MathAtom box;
        box.kind = MathAtom::Kind::Adjust;
        box.shiftY = up;
        if (size != 1) {
            MathAtom smaller;
            smaller.kind = MathAtom::Kind::Style;
            smaller.styleChange = MathAtom::StyleChange::Size;
            smaller.size = size;
            box.body.push_back(smaller);
        }
        box.body.push_back(MathAtoms::text(letters));
        return box;
    };
    MathList logo;
    // \TeX starts from an empty list, and the other two logos put their first letters in front of
    // the shared ending. Negative spaces are kerns: -0.36 pulls the raised "A" back over the "L".
    if (name == QLatin1String("LaTeX")) {
        logo = {MathAtoms::text(QStringLiteral("L")), MathAtoms::space(-0.36),
                moved(QStringLiteral("A"), 0.21, 0.7), MathAtoms::space(-0.15)};
    } else if (name == QLatin1String("KaTeX")) {
        logo = {MathAtoms::text(QStringLiteral("K")), MathAtoms::space(-0.17),
                moved(QStringLiteral("A"), 0.21, 0.7), MathAtoms::space(-0.15)};
    }
    logo.push_back(MathAtoms::text(QStringLiteral("T")));
    logo.push_back(MathAtoms::space(-0.1667));
    logo.push_back(moved(QStringLiteral("E"), -0.2155, 1));
    logo.push_back(MathAtoms::space(-0.125));
    logo.push_back(MathAtoms::text(QStringLiteral("X")));
    list.push_back(MathAtoms::group(std::move(logo)));
    return true;
}

} // namespace parlane
